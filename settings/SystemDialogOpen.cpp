// How the main window's SYSTEM CONFIG opens the settings window: the window is
// built for the fetched sections, its pages get the client's options from the
// settings record, and it opens modeless beside the main window.
#include <QWidget>

#include "core/session/App_Struct.h"
#include "core/session/SystemDialogLink.h"
#include "platform/StringTable.h"
#include "settings/MySystemDialog.h"

namespace {

constexpr UINT kSystemSettingText = 3027;

// The sheet's placement through the main window.
class HostPlacement : public SheetPlacementHost {
  public:
    explicit HostPlacement(SettingsWindowHost& host) : m_host(host) {}
    // A host without a window gives an empty QRect.
    QRect MainWindowRect() const override {
        QWidget* w = m_host.SettingsHostWindow();
        return w ? w->frameGeometry() : QRect();
    }
    QRect DesktopWorkArea() const override { return m_host.DesktopWorkArea(); }
    // Does nothing when the host has no window.
    void MoveMainWindow(const QPoint& topLeft) override {
        if (QWidget* w = m_host.SettingsHostWindow())
            w->move(topLeft);
    }

  private:
    SettingsWindowHost& m_host;
};

// Returns nullptr when there is no application record or Create fails. Otherwise the heap-built
// dialog is returned, and the installed destroy function later deletes it.
MySystemDialog* OpenSystemDialog(SettingsWindowHost& host) {
    App_Struct* app = g_lpApp;
    if (!app)
        return nullptr;
    auto* dialog =
        new MySystemDialog(platform::LoadStringText(kSystemSettingText), host.SettingsHostWindow(), 0);
    dialog->SetHost(&host);
    // The options are copied from the settings record before Create is called, so they are in
    // place however early a page's window is built.
    const CSettingRecord& rec = app->CSettingINI;
    SettingsLocalOptions& o = dialog->m_LocalOptions;
    o.strRecordPath = rec.m_strRecordPath;
    o.strSnapshotPath = rec.m_strSnapshotPath;
    o.strTriggerWavPath = rec.m_strTriggerWavPath;
    // The stored turbo step is one-based and the option is an index: a step of 1 gives index 0,
    // and a step of 0 gives -1.
    o.iTurboIndex = int(app->b_TurboRepeatStep.load()) - 1;
    o.bAlarmTriggerRecord = rec.m_bAlarmTriggerRecord;
    o.bAlarmAutoSwitchVideo = rec.m_bAlarmAutoSwitchVideo;
    o.iDynamicDownloadOption = rec.m_iDynamicDownloadOption;
    o.bRETRAlarmRecord = rec.m_bRETRAlarmRecord;
    o.strNetworkFileDirectory = rec.m_strNetworkFileDirectory;
    o.bSearchListType = rec.m_bSearchListType;
    o.wSearchListHDD = rec.m_wSearchListHDD;
    o.wSearchListMaxNumber = rec.m_wSearchListMaxNumber;
    // The placement is a local that is passed only to Create; it holds a reference to host, not a
    // copy.
    HostPlacement placement(host);
    if (!dialog->Create(&placement)) {
        // A failed Create frees the dialog here, so the caller gets nullptr and has nothing to
        // delete.
        delete dialog;
        return nullptr;
    }
    return dialog;
}

void DeleteSystemDialog(MySystemDialog* dialog) {
    delete dialog;
}

} // namespace

// Registers the open and destroy functions through SetSystemDialogFunctions, which is how the main
// window's SYSTEM CONFIG reaches this code.
void InstallSystemDialog() {
    SystemDialogFunctions functions;
    functions.open = &OpenSystemDialog;
    functions.destroy = &DeleteSystemDialog;
    SetSystemDialogFunctions(functions);
}
