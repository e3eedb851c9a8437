// The shared helpers: device-model tests, text converters, the elapsed timer,
// the processor test and the hot-point marker.
#pragma once

#include "core/config/TextHelpers.h"
#include "core/media/DrawCrossMark.h"
#include "core/session/DeviceModel.h"
#include "core/session/ElapsedTimer.h"
#include "core/session/Processor.h"
