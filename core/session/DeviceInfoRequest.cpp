/*
 * Fills a CGI request with the session cookie, image resolution and alarm quality. For the login
 * thread it also adds the channel and, depending on model and firmware, the NEWHR flag.
 */
#include "core/session/DeviceInfoRequest.h"

#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemModel.h"

bool BuildDeviceInfoRequest(CCGIRequest& request, bool forLoginThread) {
    App_Struct* app = g_lpApp;
    request.AddSessionCookie(GetSessionID());
    request.AddParameter("RES", app->CSettingINI.m_iImageResolution);
    request.AddParameter("QUA", app->CSettingINI.m_iAlarmTriggerQuality);
    if (!forLoginThread)
        return false;
    request.AddParameter("CH", int(app->CSettingINI.m_bSelectedChannel));
    const std::string fw = app->str_FWVersion.Get();
    const bool newHeader = (IsModelK87RFamily() && CompareVersion(fw, "1046") != 1) ||
                           (IsModelK32R() && CompareVersion(fw, "1006") != 1) || IsModelK40T();
    if (newHeader)
        request.AddParameter("NEWHR", 1);
    // The return value tells whether NEWHR was requested; it is false whenever forLoginThread is
    // false.
    return newHeader;
}
