/*
 * Maps a product id to a model family, then answers per-family lookups by scanning the tables in
 * order and taking the first matching row; no match gives std::nullopt, or SkinSwitch::None for
 * skins.
 */
#include "core/stream/VideoModeTables.h"

VideoFamily VideoFamilyOf(const std::string& id) {
    if (id == "K32R" || id == "K77S" || id == "K75S" || id == "K73S")
        return VideoFamily::K32R_K77S;
    if (id == "K40T")
        return VideoFamily::K40T;
    if (id == "K87R" || id == "K85R" || id == "K83R")
        return VideoFamily::K87R;
    return VideoFamily::Other;
}

std::optional<LayoutChoice> InitialLayout(VideoFamily family, BYTE connectVideoMode, int imageResolution) {
    // A resolution other than 1 or 2 is looked up as 0, so 3 finds the same row as 0.
    const int res = imageResolution == 1 || imageResolution == 2 ? imageResolution : 0;
    for (const InitModeRow& r : kInitModeRows)
        if (r.family == family && (r.videoMode < 0 || r.videoMode == connectVideoMode) && r.resolution == res)
            return LayoutChoice{r.layout, r.index};
    return std::nullopt;
}

std::optional<BYTE> ResolutionIndexOf(VideoFamily family, WORD width, WORD height) {
    // First match wins: for K87R width 320, height 228 gives index 1 and any other height gives
    // index 3.
    for (const FrameSizeRow& r : kFrameSizeRows)
        if (r.family == family && r.width == width && (r.height < 0 || r.height == height))
            return r.index;
    return std::nullopt;
}

std::optional<WORD> LayoutOfIndex(VideoFamily family, BYTE index) {
    switch (family) {
    case VideoFamily::K32R_K77S:
        // Indexes 0 to 3 give layouts 6 to 9; for example, index 2 gives layout 8.
        if (index <= 3)
            return WORD(6 + index);
        return std::nullopt;
    case VideoFamily::K40T:
        if (index == 0)
            return WORD(12);
        if (index == 1)
            return WORD(13);
        return std::nullopt;
    case VideoFamily::K87R:
        if (index <= 3)
            return WORD(index);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

SkinSwitch SkinOfIndex(VideoFamily family, BYTE index) {
    // A K40T index above 1 gives no skin switch; otherwise every family maps 0 to 3 alike.
    if (family == VideoFamily::K40T && index > 1)
        return SkinSwitch::None;
    switch (index) {
    case 0:
        return SkinSwitch::NVga;
    case 1:
        return SkinSwitch::NQvga;
    case 2:
        return SkinSwitch::PVga;
    case 3:
        return SkinSwitch::PQvga;
    default:
        return SkinSwitch::None;
    }
}
