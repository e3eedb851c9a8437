/*
 * Condenses the system object's product id, firmware text, feature mask and channel flag into a
 * SysCfgContext value that the settings code then reads without going back to the system object.
 */
#include "services/config/SysCfgContext.h"

#include "core/config/TextHelpers.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"

DeviceFamily FamilyOfProduct(std::string_view productId) {
    // Checked in this order and the first match wins; an id that matches none of the checks is
    // Other.
    if (IsModelK87RFamily(productId))
        return DeviceFamily::Dvr;
    if (IsModelK32R(productId))
        return DeviceFamily::K32R;
    if (IsModelK40T(productId))
        return DeviceFamily::K40T;
    if (IsModelK77SFamily(productId))
        return DeviceFamily::K77S;
    return DeviceFamily::Other;
}

SysCfgContext SysCfgContext::FromApp(const App_Struct& app) {
    SysCfgContext ctx;
    ctx.family = FamilyOfProduct(app.str_ProductID.Get());
    ctx.firmware = app.str_FWVersion.Get();
    ctx.featureMask = app.dw_FeatureMask.load();
    ctx.multiChannel = app.b_MultiChannel.load() != 0;
    return ctx;
}

bool SysCfgContext::AtLeast(std::string_view threshold) const {
    // Every CompareVersion result other than 2 counts as reaching the threshold.
    return CompareVersion(threshold, firmware) != 2;
}
