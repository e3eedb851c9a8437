/*
 * Looks up rows of kModelProfiles by product id or index and derives facts from a row's family:
 * whether it counts as a server, its picture size for a video mode and resolution, and its channel
 * range.
 */
#include "sim/ModelProfile.h"

#include "sim/ModelProfileTable.h"

#include <iterator>

namespace sim {

// Linear scan with an exact, case-sensitive match; an unknown id gives nullptr.
const ModelProfile* FindModelProfile(std::string_view productId) {
    for (const ModelProfile& p : kModelProfiles) {
        if (productId == p.productId)
            return &p;
    }
    return nullptr;
}

int ModelProfileCount() {
    return static_cast<int>(std::size(kModelProfiles));
}

// No bounds check: index must be in [0, ModelProfileCount()).
const ModelProfile& ModelProfileAt(int index) {
    return kModelProfiles[index];
}

bool IsServerFamily(const ModelProfile& profile) {
    return profile.family != ModelFamily::Dvr;
}

PictureSize PictureSizeFor(const ModelProfile& profile, int videoMode, int resolution) {
    const bool pal = videoMode != 0;
    switch (profile.family) {
    case ModelFamily::Dvr: {
        // Single fields: 228 lines for NTSC, 276 for PAL.
        const uint16_t h = pal ? 276 : 228;
        if (resolution == 0)
            return {640, h};
        if (resolution == 1)
            return {320, h};
        // Any resolution other than 0 or 1 takes the smallest size at half height, e.g. DVR PAL
        // with resolution 2 gives 160x138.
        return {160, static_cast<uint16_t>(h / 2)};
    }
    case ModelFamily::TwoChannelServer:
    case ModelFamily::SmallServer: {
        const uint16_t h = pal ? 288 : 240;
        if (resolution == 0)
            return {704, h};
        if (resolution == 1)
            return {352, h};
        return {176, static_cast<uint16_t>(h / 2)};
    }
    case ModelFamily::Camera:
        if (resolution == 0)
            return {640, 480};
        if (resolution == 1)
            return {320, 240};
        return {160, 120};
    }
    // Reached only for a family value outside the enum.
    return {320, 240};
}

int FirstChannel(const ModelProfile& profile) {
    // DVRs number channels from 0 and the rest from 1, up to the channel count: K83R takes 0..4,
    // K32R 1..2.
    return profile.family == ModelFamily::Dvr ? 0 : 1;
}

int LastChannel(const ModelProfile& profile) {
    return profile.channels;
}

} // namespace sim
