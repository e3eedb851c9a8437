// Writing files whole: every byte of a buffer to a descriptor, and a file's
// new contents through a temporary file beside it and a rename, so that a
// reader sees the old file or the new one, never half of one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Writes all size bytes, going on after a short or interrupted write. False
// on an error (errno tells) or a write that takes nothing.
bool WriteWhole(int fd, const void* data, size_t size);

// Writes data to "<path>.tmp<pid>" and renames it over path; with sync the
// data reaches the disk before the rename. The temporary file is removed on
// any failure.
bool WriteFileAtomically(const std::string& path, std::string_view data, bool sync = true);

} // namespace platform
