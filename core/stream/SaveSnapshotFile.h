// Snapshot files: the picture on screen saved as ".jpg" or ".bmp", named by
// the local date and time.
#pragma once

#include "platform/WinTypes.h"

#include <string>

// picture: bottom-up rows of width x 3 bytes, B, G, R. A "/" is appended to
// folder when it has none. A second snapshot within the same second gets
// "_1", "_2", ... before the extension instead of replacing the first. The
// picture is written to a hidden temporary file in the folder and only then
// given its name, so a file under a snapshot's name is always complete.
// savedPath (optional) receives the file written.
BOOL SaveSnapshotFile(std::string& folder, const BYTE* picture, int width, int height, BOOL jpeg,
                      std::string* savedPath = nullptr);

// The ".bmp" bytes of a picture: file and information headers, rows padded to
// a multiple of 4 bytes.
std::string BuildBmpFile(const BYTE* picture, int width, int height);
