/*
 * Keeps the resolution index, its last applied copy and the layout index in the system object,
 * driven by the sizes of decoded pictures. InitVideoMode seeds all three at connect. SetFrameSize
 * re-lays the window out only when the index moves away from the last applied one.
 */
#include "core/stream/CVideoMode.h"

#include "core/session/App_Struct.h"
#include "core/session/MainWindowInterface.h"
#include "core/stream/PipelineHooks.h"

BOOL CVideoMode::InitVideoMode() {
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    const auto choice = InitialLayout(VideoFamilyOf(app->str_ProductID.Get()), app->b_ConnectVideoMode.load(),
                                      app->CSettingINI.m_iImageResolution);
    // With no initial choice, the previous layout and indices stay as they were.
    if (choice) {
        app->w_LayoutIndex = choice->layout;
        app->b_ResolutionIndex = choice->index;
        app->b_LastResolutionIndex = choice->index;
    }
    return TRUE;
}

BOOL CVideoMode::SetFrameSize(WORD width, WORD height) {
    m_wWidth = width;
    m_wHeight = height;
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    const VideoFamily family = VideoFamilyOf(app->str_ProductID.Get());
    // A size with no index in the family's table keeps the current index, so an unknown size alone
    // never triggers a re-layout.
    if (const auto index = ResolutionIndexOf(family, width, height))
        app->b_ResolutionIndex = *index;
    const BYTE index = app->b_ResolutionIndex.load();
    if (index == app->b_LastResolutionIndex.load())
        return TRUE;
    if (const auto layout = LayoutOfIndex(family, index))
        app->w_LayoutIndex = *layout;
    // Recorded before the hooks run, so a second picture of the same size returns early.
    app->b_LastResolutionIndex = index;
    const PipelineHooks hooks = GetPipelineHooks();
    if (family == VideoFamily::K87R && hooks.repositionChannelButtons)
        hooks.repositionChannelButtons();
    if (MainWindowInterface* main = app->lp_MainDialog.load())
        main->ChangeItemPositionForDeviceModified();
    const SkinSwitch skin = SkinOfIndex(family, index);
    if (skin != SkinSwitch::None && hooks.switchSkin)
        hooks.switchSkin(skin);
    return TRUE;
}

BYTE CVideoMode::GetVideoMode() const {
    return g_lpApp ? g_lpApp->b_ResolutionIndex.load() : 0;
}
