// The model and feature tests on the system object's own values (product id,
// feature mask, channel flag).
#pragma once

#include "core/session/Helpers.h"

BYTE IsModelK87RFamily();
BYTE IsModelK32R();
BYTE IsModelK40T();
BYTE IsModelK77SFamily();
BYTE IsMultiChannelDevice();
BOOL IsFeatureSupported(DWORD dwBits);
