/*
 * Lets the upgrade dialog choose a firmware file or a folder. Each call uses the replaceable
 * chooser if one is set, and otherwise the standard file dialog or the path picker. Choosers are
 * replaced through the setters under a mutex. The chooser is copied under the lock and called
 * after the lock is released, so a modal picker never holds the lock.
 */
#include "login/upgrade/FirmwarePickers.h"

#include "widgets/CDlgGetPath.h"

#include <QFileDialog>

#include <mutex>

namespace {

std::mutex g_lock;
FirmwareFileChooser g_fileChooser;
FirmwareFolderChooser g_folderChooser;

std::string StandardFileDialog(QWidget* parent, const std::string& folder) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix("BIN");
    // Files from the Windows world: the pattern matches any letter case.
    dialog.setNameFilter("Kernel Firmware files (*.BIN *.bin *.Bin)");
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!folder.empty())
        dialog.setDirectory(QString::fromStdString(folder));
    // A cancelled dialog gives an empty string, which the caller treats as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> StandardFolderPicker(QWidget* parent, const std::string& preset) {
    CDlgGetPath picker(parent);
    picker.SetPath(QString::fromStdString(preset));
    if (picker.DoModal() != QDialog::Accepted)
        return std::nullopt;
    return picker.GetPath().toStdString();
}

} // namespace

std::string ChooseFirmwareFile(QWidget* parent, const std::string& folder) {
    FirmwareFileChooser chooser;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        chooser = g_fileChooser;
    }
    // An empty function object falls back to the standard dialog.
    return chooser ? chooser(parent, folder) : StandardFileDialog(parent, folder);
}

std::optional<std::string> ChooseFirmwareFolder(QWidget* parent, const std::string& preset) {
    FirmwareFolderChooser chooser;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        chooser = g_folderChooser;
    }
    // std::nullopt means the picker was cancelled, and the caller then keeps its path.
    return chooser ? chooser(parent, preset) : StandardFolderPicker(parent, preset);
}

void SetFirmwareFileChooser(FirmwareFileChooser chooser) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_fileChooser = std::move(chooser);
}

void SetFirmwareFolderChooser(FirmwareFolderChooser chooser) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_folderChooser = std::move(chooser);
}
