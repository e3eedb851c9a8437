// What each model has: its channels, the channel a selection starts from, and
// the rows of the per-channel settings pages (Device, Camera). Models that
// are not listed have no channel rule and no such rows.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

struct MODEL_CHANNELS {
    const char* productId;
    BYTE channels;     // the highest channel a selection may name
    BYTE firstChannel; // a selection below it, or above channels, becomes it
    BYTE pageRows;     // rows of the Device and Camera pages
};

inline constexpr MODEL_CHANNELS kModelChannels[] = {
    {"K87R", 16, 0, 16},
    {"K85R", 8, 0, 8},
    {"K83R", 4, 0, 4},
    {"K32R", 2, 1, 0},
};

// The row of the product id, or nullptr.
const MODEL_CHANNELS* FindModelChannels(std::string_view productId);
// The selected channel kept in range for the product id.
BYTE ClampSelectedChannel(const std::string& productId, BYTE channel);
// The rows of the Device and Camera pages for the product id.
int ChannelPageRows(std::string_view productId);
