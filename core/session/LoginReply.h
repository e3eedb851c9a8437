// The two replies of a login: "/Login.cgi" (session id and device identity)
// and "/Getdeviceinfo.cgi" (lifetime, level, video mode, linked devices).
// Parsers are pure; the Store routines put the values into the system object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/session/LinkedDevices.h"
#include "platform/WinTypes.h"

struct LoginReply {
    std::optional<std::string> sessionId; // none: the login failed
    std::optional<std::string> firmwareVersion;
    std::optional<std::string> productId;
    std::optional<std::string> macAddress; // at most its first 12 characters
    std::optional<std::string> hostName;
};

// A session id that is empty or does not fit its 63 characters counts as missing.
LoginReply ParseLoginReply(std::string_view reply);
// Stores what the reply carries (session id, firmware, product id, MAC with
// the settings record's two MAC bytes, host name).
void StoreLoginReply(const LoginReply& reply);

// Which keys a reader takes: the login thread reads them all; the login
// object reads only the lifetime, video mode, level and version keys.
// The main window's initialisation reads them all by its own rules: MULTICH
// only when present, MTYPE 1 read as 11 only for the DVR family, and the
// R.E.T.R. list's own entry chosen by the product id.
enum class DeviceInfoMode { LoginThread, LoginObject, MainWindow };

// What the device-information rules need to know of the device.
struct DeviceInfoContext {
    bool dvrFamily = false;      // IsModelK87RFamily
    std::string firmwareVersion; // str_FWVersion
    DWORD featureMask = 0;       // dw_FeatureMask
    BYTE multiChannelBefore = 0; // b_MultiChannel before this reply
    std::string productId;       // str_ProductID (main-window mode)
};

struct DeviceInfoReply {
    std::optional<int32_t> lifeTime;
    std::optional<BYTE> multiChannel; // the login thread takes 0 when missing
    std::optional<BYTE> videoMode;
    std::optional<WORD> userLevel;
    std::optional<std::string> bootVersion;
    std::optional<std::string> version2041;
    std::optional<std::string> fpgaVersion;
    LinkedDeviceList devices; // entries only in LoginThread mode
    int refusedDevices = 0;   // entries with a type outside 0..25 or past the 30th
};

DeviceInfoReply ParseDeviceInfoReply(std::string_view reply, DeviceInfoMode mode,
                                     const DeviceInfoContext& context);
// The context from the system object.
DeviceInfoContext CurrentDeviceInfoContext();
// Stores the lifetime, channel flag, video mode, level and versions.
void StoreDeviceInfoReply(const DeviceInfoReply& reply);
