/*
 * Answers the model and feature tests by reading the system object's product id, channel flag and
 * feature mask and passing them to the value-taking overloads. With no system object, the tests
 * see an empty product id, 0 or FALSE.
 */
#include "core/session/SystemModel.h"

#include "core/session/App_Struct.h"

namespace {
std::string ProductId() {
    return g_lpApp ? g_lpApp->str_ProductID.Get() : std::string();
}
} // namespace

BYTE IsModelK87RFamily() {
    return IsModelK87RFamily(ProductId());
}
BYTE IsModelK32R() {
    return IsModelK32R(ProductId());
}
BYTE IsModelK40T() {
    return IsModelK40T(ProductId());
}
BYTE IsModelK77SFamily() {
    return IsModelK77SFamily(ProductId());
}
BYTE IsMultiChannelDevice() {
    return g_lpApp ? IsMultiChannelDevice(g_lpApp->b_MultiChannel.load()) : 0;
}
BOOL IsFeatureSupported(DWORD dwBits) {
    return g_lpApp ? IsFeatureSupported(g_lpApp->dw_FeatureMask.load(), dwBits) : FALSE;
}
