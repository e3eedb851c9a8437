/*
 * Routes a line to the trace log if that header exists, else to debug output.
 */
#include "core/TraceLine.h"

#if __has_include("core/TraceLog.h")
#include "core/TraceLog.h"
void TraceLine(const char* text) {
    WriteTraceLog(text);
}
#else
#include "platform/Trace.h"
void TraceLine(const char* text) {
    platform::DebugOutput("%s", text);
}
#endif
