// Values of the image-adjust dialog: the shifted display of BRI and HUE for
// the two-channel server, the small-server family and the camera model, the
// defaults per model, and the limits of the sliders and edits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class ColourModel {
    Shifted,      // K32R, K77S family, K40T: BRI and HUE shown as (value + 128) mod 256
    MultiChannel, // DVR family with several channels: shown as they are
    Other,        // the dialog is not offered; Default changes nothing
};

ColourModel ColourModelOf(std::string_view productId, bool multiChannel);

// Device value to the value shown, and back (the mapping is its own inverse).
constexpr int ShiftColour(int value) {
    return (value + 128) % 256;
}
constexpr int ShownColour(ColourModel m, int deviceValue) {
    return m == ColourModel::Shifted ? ShiftColour(deviceValue) : deviceValue;
}
constexpr int DeviceColour(ColourModel m, int shownValue) {
    return m == ColourModel::Shifted ? ShiftColour(shownValue) : shownValue;
}

// The shown defaults {brightness, contrast, hue, saturation}; none for other models.
struct ColourDefaults {
    int brightness, contrast, hue, saturation;
};
std::optional<ColourDefaults> DefaultColours(ColourModel m);

// Limits a value to 0..255.
constexpr int ClampColour(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The number of an edit's text: its digits (and a leading minus) only; none
// when it holds no digit.
std::optional<int> EditNumber(std::string_view text);
