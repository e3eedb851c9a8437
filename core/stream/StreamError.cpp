/*
 * Holds the receiver's last error code atomically for any thread to read.
 */
#include "core/stream/StreamError.h"

std::atomic<DWORD> g_dwStreamError{0};

DWORD GetStreamError() {
    return g_dwStreamError.load();
}
