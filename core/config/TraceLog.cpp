#include "core/config/TraceLog.h"

#include "platform/FileWrite.h"
#include "platform/Trace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

std::atomic<int32_t> g_iTraceLogMaxLines{0};

namespace {

std::mutex g_traceLogLock; // serialises whole read-modify-write calls
std::string g_strTraceLogPath;

// Replaces the file through a temporary file and a rename, so that a reader
// never sees half a log. No sync to disk: the log is not worth the wait.
void ReplaceFile(const std::string& path, const std::string& data) {
    platform::WriteFileAtomically(path, data, false);
}

} // namespace

BOOL InitTraceLog(int32_t iMaxLines, const std::string& folder) {
    {
        std::lock_guard<std::mutex> lock(g_traceLogLock);
        g_iTraceLogMaxLines = iMaxLines;
        g_strTraceLogPath = folder;
        if (!g_strTraceLogPath.empty() && g_strTraceLogPath.back() != '/')
            g_strTraceLogPath += '/';
        g_strTraceLogPath += "trace.log";
    }
    platform::SetTraceSink([](const std::string& line) { WriteTraceLog(line.c_str()); });
    return TRUE;
}

void WriteTraceLog(const char* lpszText) {
    std::string text = lpszText ? lpszText : "";
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';

    std::lock_guard<std::mutex> lock(g_traceLogLock);
    if (g_strTraceLogPath.empty())
        return;
    std::string content;
    {
        std::ifstream in(g_strTraceLogPath, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            content = ss.str();
        }
    }
    // Count the lines (a last line without its end counts too) and find the
    // end of the first.
    int64_t lines = 0;
    size_t afterFirst = content.size();
    for (size_t p = 0; p < content.size();) {
        size_t nl = content.find('\n', p);
        size_t next = nl == std::string::npos ? content.size() : nl + 1;
        if (lines == 0)
            afterFirst = next;
        ++lines;
        p = next;
    }
    // Exactly at the limit the oldest line goes; a file that already holds
    // more (written by other means) only grows.
    std::string updated =
        lines == g_iTraceLogMaxLines.load() ? content.substr(afterFirst) : std::move(content);
    updated += text;
    updated += "\r\n";
    ReplaceFile(g_strTraceLogPath, updated);
}

void FreeTraceLog() {
    platform::SetTraceSink(nullptr);
    std::lock_guard<std::mutex> lock(g_traceLogLock);
    g_strTraceLogPath.clear();
}
