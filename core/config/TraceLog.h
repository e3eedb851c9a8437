// The trace log "trace.log" in the program folder: a short rolling record of
// session events, one line each (CR LF), at most g_iTraceLogMaxLines lines;
// once full, each new line drops the oldest. Safe from any thread. Never
// write request lines, replies or passwords into it.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <string>

extern std::atomic<int32_t> g_iTraceLogMaxLines;

// Sets the line limit and the path (folder + "trace.log"), and routes the
// platform layer's notable lines (threads joined past their bound) here.
BOOL InitTraceLog(int32_t iMaxLines, const std::string& folder);
// Appends one line; lost silently when the log is not ready or the file
// cannot be written. Line breaks inside the text become blanks.
void WriteTraceLog(const char* lpszText);
// Forgets the path and the routing; safe to call twice.
void FreeTraceLog();
