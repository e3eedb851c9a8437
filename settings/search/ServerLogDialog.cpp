/*
 * Chooses the log dialog class by model family and runs it modally on the given entries.
 */
#include "settings/search/ServerLogDialog.h"

#include "core/session/SystemModel.h"
#include "settings/search/CDvrServerLogDialog.h"
#include "settings/search/CServerLogDialog.h"

int ShowServerLogDialog(const BYTE* plogList, int count, bool fReplyCut) {
    // The DVR family has its own dialog class; both branches are set up the same way before exec.
    if (IsModelK87RFamily()) {
        CDvrServerLogDialog dialog;
        dialog.SetLogList(plogList, count);
        dialog.SetReplyCut(fReplyCut);
        return dialog.exec();
    }
    CServerLogDialog dialog;
    dialog.SetLogList(plogList, count);
    dialog.SetReplyCut(fReplyCut);
    return dialog.exec();
}
