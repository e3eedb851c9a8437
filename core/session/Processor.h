// Processor feature test.
#pragma once

#include "platform/WinTypes.h"

// TRUE when the processor offers MMX (never on processors other than x86).
BOOL IsMMXSupported();
