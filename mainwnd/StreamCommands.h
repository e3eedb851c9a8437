// The stream commands of the toolbar: resolution, quality and the colour
// values, each one request to the device.
#pragma once

#include <optional>
#include <string_view>

#include "platform/WinTypes.h"

// RESOLUTION toggles 0 and 1; any other stored value sends nothing.
std::optional<int> NextResolution(int current);
// IMAGE QUALITY cycles 0, 1, 2; any other stored value sends nothing.
std::optional<int> NextQuality(int current);

// "/Setresolution.cgi" with RES = value, "/Setquality.cgi" with QUA = value
// (the session cookie first when there is one); TRUE on a status-200 reply.
BOOL SendResolutionCommand(int value);
BOOL SendQualityCommand(int value);

struct ColourValues {
    int contrast = 128;
    int brightness = 0;
    int hue = 0;
};
// "CON", "BRI" and "HUE" of a "/GetColor.cgi" reply: each value runs from
// after the key and its "=" up to the next ";" (or the reply's end) and is
// read as a decimal number; a missing key keeps its default (contrast 128,
// brightness and hue 0). Never reads past the reply.
ColourValues ParseColourReply(std::string_view reply);
// Sends "/GetColor.cgi"; false when the device did not answer.
bool FetchColourValues(ColourValues* values);
