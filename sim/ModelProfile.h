// The device models the simulator can be: product id, family, channels,
// firmware and version texts, linked devices and picture sizes.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim {

enum class ModelFamily { Dvr, TwoChannelServer, SmallServer, Camera };

struct ModelProfile {
    const char* productId;
    ModelFamily family;
    uint8_t channels;     // 16, 8, 4 for the DVR family; 2 for the two-channel server; 1 otherwise
    const char* firmware; // default firmware version text (four characters)
    const char* bootVersion;
    const char* version2041;
    const char* fpgaVersion;
    uint8_t multiChannel; // MULTICH of the device information
    int linkDevice;       // LINKDEVICE value, or -1 when the model reports MASTERNUM
    const char* hostName;
    const char* modelName; // INF szModelName
    char discoveryKind;    // device kind of the discovery answer
};

struct PictureSize {
    uint16_t width;
    uint16_t height;
};

const ModelProfile* FindModelProfile(std::string_view productId);

// Every product id the simulator knows, in table order.
int ModelProfileCount();
const ModelProfile& ModelProfileAt(int index);

bool IsServerFamily(const ModelProfile& profile); // two-channel server, small servers, camera

// Picture size for a VIDEOMODE (0 NTSC, other PAL) and a resolution code
// (0 large, 1 small, 2 smallest).
PictureSize PictureSizeFor(const ModelProfile& profile, int videoMode, int resolution);

// Channels that "/SetChannel.cgi" accepts.
int FirstChannel(const ModelProfile& profile);
int LastChannel(const ModelProfile& profile);

} // namespace sim
