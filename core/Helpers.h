// The shared helpers: device-model tests, text converters, the elapsed timer,
// the processor test and the hot-point marker.
#pragma once

#include "core/DeviceModel.h"
#include "core/DrawCrossMark.h"
#include "core/ElapsedTimer.h"
#include "core/Processor.h"
#include "core/TextHelpers.h"
