/*
 * Maps a product id to its colour model, gives the default colours shown for that model, and reads
 * a number from an edit's text using the digit filter and an upper cap.
 */
#include "mainwnd/remote/ImageAdjustValues.h"

#include "core/config/TextHelpers.h"
#include "core/session/DeviceModel.h"

ColourModel ColourModelOf(std::string_view productId, bool multiChannel) {
    if (IsModelK32R(productId) || IsModelK77SFamily(productId) || IsModelK40T(productId))
        return ColourModel::Shifted;
    if (IsModelK87RFamily(productId) && multiChannel)
        return ColourModel::MultiChannel;
    return ColourModel::Other;
}

std::optional<ColourDefaults> DefaultColours(ColourModel m) {
    switch (m) {
    case ColourModel::Shifted:
        return ColourDefaults{175, 150, 130, 128};
    case ColourModel::MultiChannel:
        return ColourDefaults{128, 128, 128, 128};
    case ColourModel::Other:
        break;
    }
    return std::nullopt;
}

std::optional<int> EditNumber(std::string_view text) {
    std::string digits(text);
    if (!FilterDigits(digits, 0))
        return std::nullopt;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        digits.erase(0, 1);
    if (digits.empty())
        return std::nullopt;
    int v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        // Capping at each step keeps v inside int for any number of digits: "99999999999" ends at
        // 1000000, which is still above 255, where plain accumulation would overflow.
        if (v > 1000000) // far past 255: stays past it
            v = 1000000;
    }
    return negative ? -v : v;
}
