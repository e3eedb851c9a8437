/*
 * Parses the login and device-information replies into optional fields, so a key absent from a
 * reply leaves the stored value untouched when the Store routines copy values into the system
 * object. Linked devices are read as counted groups of keys, each group searched after the one
 * before. Out-of-range entries are counted instead of kept. The DeviceInfoContext supplies model,
 * firmware and feature mask, so one parser serves the login thread, the login object and the main
 * window.
 */
#include "core/session/LoginReply.h"

#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemModel.h"

namespace {

std::optional<std::string> Value(std::string_view reply, std::string_view key, size_t skip) {
    auto v = FindReplyValue(reply, key, 0, skip);
    if (!v)
        return std::nullopt;
    return std::string(v->text);
}

std::optional<long> Number(std::string_view reply, std::string_view key) {
    auto v = FindReplyValue(reply, key, 0, 1);
    if (!v)
        return std::nullopt;
    return ReplyNumber(v->text);
}

struct DeviceAdder {
    DeviceInfoReply& out;
    // Refused when the type is outside 0..25, the id is outside 0..255, or 30 entries are already
    // held; for example, type 26 or a 31st entry only raises refusedDevices.
    void Add(WORD baud, long id, long type, BYTE kind) {
        if (type < 0 || type > kMaxDeviceType || id < 0 || id > 255 ||
            out.devices.entries.size() >= size_t(kMaxLinkedDevices)) {
            ++out.refusedDevices;
            return;
        }
        out.devices.entries.push_back({baud, BYTE(id), BYTE(type), kind});
    }
};

// Reads n items of the named keys, each search starting where the last ended.
template <class OnItem>
void ReadItems(std::string_view reply, std::string_view countKey,
               std::initializer_list<std::string_view> keys, OnItem onItem) {
    auto count = FindReplyValue(reply, countKey, 0, 1);
    if (!count)
        return;
    // A count of 0 or a negative count reads nothing; the loop stops after 31 items, so one item
    // past the limit is still refused and counted.
    long n = ReplyNumber(count->text);
    size_t pos = count->end;
    // More items than the list can hold are not searched for.
    for (long i = 0; i < n && i < kMaxLinkedDevices + 1; ++i) {
        long values[3] = {0, 0, 0};
        size_t k = 0;
        for (std::string_view key : keys) {
            auto v = FindReplyValue(reply, key, pos, 1);
            if (!v)
                return; // an item without its keys ends the list
            values[k++] = ReplyNumber(v->text);
            // Moving pos past each found value keeps the items in order: item 2's id is searched
            // for only after item 1's type.
            pos = v->end;
        }
        onItem(values);
    }
}

} // namespace

LoginReply ParseLoginReply(std::string_view reply) {
    LoginReply r;
    // An empty id is no session: every later command would go without one.
    if (auto s = Value(reply, "Session-ID=", 0); s && !s->empty() && s->size() < kSessionIdSize)
        r.sessionId = std::move(*s);
    r.firmwareVersion = Value(reply, "Firmware-Version=", 0);
    r.productId = Value(reply, "Product-ID=", 0);
    if (auto m = Value(reply, "MAC-Address=", 0))
        r.macAddress = m->substr(0, 12);
    r.hostName = Value(reply, "Host-Name=", 0);
    return r;
}

void StoreLoginReply(const LoginReply& reply) {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    if (reply.sessionId)
        SetSessionID(*reply.sessionId);
    if (reply.firmwareVersion)
        app->str_FWVersion = *reply.firmwareVersion;
    if (reply.productId)
        app->str_ProductID = *reply.productId;
    if (reply.macAddress) {
        app->sz_MACAddress = *reply.macAddress;
        BYTE mac[6] = {};
        // The last two MAC bytes go to the settings record only when the text converts.
        if (MACStringToBytes(*reply.macAddress, mac)) {
            app->CSettingINI.m_wLastConnectionMAC1 = mac[4];
            app->CSettingINI.m_wLastConnectionMAC2 = mac[5];
        }
    }
    if (reply.hostName)
        app->str_HostName = *reply.hostName;
}

DeviceInfoReply ParseDeviceInfoReply(std::string_view reply, DeviceInfoMode mode,
                                     const DeviceInfoContext& context) {
    DeviceInfoReply r;
    if (auto v = Number(reply, "LIFETIME"))
        r.lifeTime = int32_t(*v);
    if (auto v = Number(reply, "VIDEOMODE"))
        r.videoMode = BYTE(*v);
    if (auto v = Number(reply, "USERLEVEL"))
        r.userLevel = WORD(*v);
    r.bootVersion = Value(reply, "Boot-Version", 1);
    r.version2041 = Value(reply, "2041-Version", 1);
    r.fpgaVersion = Value(reply, "FPGA-Version", 1);
    if (mode == DeviceInfoMode::LoginObject)
        return r;
    const bool mainWindow = mode == DeviceInfoMode::MainWindow;

    auto multi = Number(reply, "MULTICH");
    // MainWindow mode takes MULTICH only when present; LoginThread mode stores 0 when it is
    // missing, which then overwrites the stored flag.
    if (multi || !mainWindow)
        r.multiChannel = BYTE(multi.value_or(0));
    DeviceAdder add{r};
    long lastType = -1;
    if (auto link = Number(reply, "LINKDEVICE")) {
        lastType = *link;
        add.Add(0, 0, *link, kDeviceKindDisplay);
    } else {
        ReadItems(reply, "MASTERNUM", {"MID", "MTYPE"}, [&](const long* v) {
            // MTYPE 1 becomes 11, except in main-window mode for a non-DVR device; lastType keeps
            // the last master type for the RETR entry.
            long type = v[1] == 1 && (!mainWindow || context.dvrFamily) ? 11 : v[1];
            lastType = type;
            add.Add(2400, v[0], type, kDeviceKindDisplay);
        });
    }
    // RETR is skipped only for a DVR-family device whose CompareVersion against "1035" is not 1,
    // and only when feature bit 0x1 is clear.
    const bool readRetr = !(context.dvrFamily && CompareVersion(context.firmwareVersion, "1035") != 1) ||
                          (context.featureMask & 0x1) != 0;
    if (readRetr) {
        if (auto retr = Number(reply, "RETR")) {
            // RETR replaces the master list with at most one entry: last type 14, 20 or 21 gives
            // 19, 22 or 23. In main-window mode, K87R, K85R or K83R decides instead.
            r.devices.entries.clear();
            long own = lastType == 14 ? 19 : lastType == 20 ? 22 : lastType == 21 ? 23 : -1;
            if (mainWindow)
                own = context.productId == "K87R"   ? 19
                      : context.productId == "K85R" ? 22
                      : context.productId == "K83R" ? 23
                                                    : -1;
            if (own >= 0)
                add.Add(0, 0, own, kDeviceKindDisplay);
            r.devices.hasRetrState = true;
            r.devices.retrState = int(*retr);
        }
    }
    // The flag from this reply takes precedence over the stored one; slaves are display devices on
    // a multi-channel device and PTZ otherwise.
    const bool multiChannel = r.multiChannel ? *r.multiChannel != 0 : context.multiChannelBefore != 0;
    ReadItems(reply, "SLAVENUM", {"SID", "STYPE", "SPROTOCOL"}, [&](const long* v) {
        // For example, SID 3, STYPE 1, SPROTOCOL 1 becomes type 11, then 18, and is added with id
        // 3 and baud 2400.
        long type = v[1] == 1 ? 11 : v[1];
        if (type == 11 && v[2] == 1)
            type = 18;
        add.Add(2400, v[0], type, multiChannel ? kDeviceKindDisplay : kDeviceKindPtz);
    });
    return r;
}

DeviceInfoContext CurrentDeviceInfoContext() {
    DeviceInfoContext c;
    if (!g_lpApp)
        return c;
    c.dvrFamily = IsModelK87RFamily();
    c.firmwareVersion = g_lpApp->str_FWVersion.Get();
    c.featureMask = g_lpApp->dw_FeatureMask.load();
    c.multiChannelBefore = g_lpApp->b_MultiChannel.load();
    c.productId = g_lpApp->str_ProductID.Get();
    return c;
}

// Writes only the fields the reply carries; the linked-device list and refusedDevices are not
// stored here.
void StoreDeviceInfoReply(const DeviceInfoReply& reply) {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    if (reply.lifeTime)
        app->i_LifeTime = *reply.lifeTime;
    if (reply.multiChannel)
        app->b_MultiChannel = *reply.multiChannel;
    if (reply.videoMode)
        app->b_VideoMode = *reply.videoMode;
    if (reply.userLevel)
        app->w_UserLevel = *reply.userLevel;
    if (reply.bootVersion)
        app->str_BootVersion = *reply.bootVersion;
    if (reply.version2041)
        app->str_2041Version = *reply.version2041;
    if (reply.fpgaVersion)
        app->str_FPGAVersion = *reply.fpgaVersion;
}
