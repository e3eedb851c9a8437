/*
 * Compares product ids with fixed model tags and tests feature-mask bits. It also maps peripheral
 * device types to and from their position in kPeripheralDeviceTypes.
 */
#include "core/session/DeviceModel.h"

#include "core/session/PeripheralDeviceTypes.h"

BYTE IsModelK87RFamily(std::string_view productId) {
    return productId == "K87R" || productId == "K85R" || productId == "K83R";
}

BYTE IsModelK32R(std::string_view productId) {
    return productId == "K32R";
}

BYTE IsModelK40T(std::string_view productId) {
    return productId == "K40T";
}

BYTE IsModelK77SFamily(std::string_view productId) {
    return productId == "K77S" || productId == "K75S" || productId == "K73S";
}

BYTE IsMultiChannelDevice(BYTE bMultiChannel) {
    return bMultiChannel;
}

BOOL IsFeatureSupported(DWORD dwFeatureMask, DWORD dwBits) {
    return (dwFeatureMask & dwBits) != 0;
}

// A linear search that returns the first match. An unlisted type gives 0, which is the same result
// as the type at position 0.
BYTE DeviceTypeToListIndex(BYTE bDeviceType) {
    for (size_t i = 0; i < kPeripheralDeviceTypes.size(); ++i)
        if (kPeripheralDeviceTypes[i] == bDeviceType)
            return BYTE(i);
    return 0;
}

BYTE ListIndexToDeviceType(BYTE bIndex) {
    return bIndex < kPeripheralDeviceTypes.size() ? kPeripheralDeviceTypes[bIndex] : 0;
}
