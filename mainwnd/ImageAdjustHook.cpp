/*
 * Keeps one process-wide dialog opener behind a mutex; a later registration replaces the earlier
 * one.
 */
#include "mainwnd/ImageAdjustHook.h"

#include <mutex>

namespace {
std::mutex g_openerLock;
ImageAdjustDialogOpener g_opener;
} // namespace

void SetImageAdjustDialogOpener(ImageAdjustDialogOpener opener) {
    std::lock_guard<std::mutex> lock(g_openerLock);
    g_opener = std::move(opener);
}

bool OpenImageAdjustDialog(QWidget* parent, int brightness, int contrast, int hue) {
    ImageAdjustDialogOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_openerLock);
        // The opener is copied under the lock and called outside it, so a modal dialog does not
        // block a new registration.
        opener = g_opener;
    }
    if (!opener)
        return false;
    opener(parent, brightness, contrast, hue);
    return true;
}
