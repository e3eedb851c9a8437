/*
 * Defines g_lpApp, null at start, with a defaulted constructor and destructor.
 */
#include "core/session/App_Struct.h"

App_Struct* g_lpApp = nullptr;

App_Struct::App_Struct() = default;

App_Struct::~App_Struct() = default;
