// One line to the trace log "trace.log" (session events only; never request
// or reply text).
#pragma once

void TraceLine(const char* text);
