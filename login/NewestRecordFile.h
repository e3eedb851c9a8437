// The newest local recording: the ".qnt" file (any letter case of the
// extension) with the latest last-write time in the record folder.
#pragma once

#include <string>

// Full path of the newest recording, its case as on disk; empty when the
// folder holds none. Files are taken in name order, so of two with the same
// time the first name wins.
std::string FindNewestRecordFile(const std::string& folder);
