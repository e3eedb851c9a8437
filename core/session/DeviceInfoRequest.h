// The "/Getdeviceinfo.cgi" request of a login.
#pragma once

#include "core/net/CCGIRequest.h"

// Cookie (when there is a session), RES and QUA; with forLoginThread also CH
// and, for the models and firmware that send the new frame header, NEWHR=1.
// Returns whether NEWHR was added (the new frame-header flag).
bool BuildDeviceInfoRequest(CCGIRequest& request, bool forLoginThread);
