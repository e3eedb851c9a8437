/*
 * Finds the recording in one folder that was written last and returns its full path. It first
 * gathers and sorts the matching names, then reads each file's write time. Because the later test
 * is a strict greater-than, the earliest name wins a tie.
 */
#include "login/NewestRecordFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
bool IsRecordingName(const std::string& name) {
    // A name needs at least one character before the four-character extension, so a file called
    // just ".qnt" is refused.
    if (name.size() < 5)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".qnt";
}
} // namespace

std::string FindNewestRecordFile(const std::string& folder) {
    if (folder.empty())
        return {};
    std::error_code ec;
    std::vector<std::string> names;
    // If the folder cannot be opened, or listing fails partway, the loop stops and keeps only the
    // names collected so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && IsRecordingName(it->path().filename().string()))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    std::string best;
    fs::file_time_type bestTime;
    for (const std::string& name : names) {
        std::error_code timeError;
        const fs::file_time_type t = fs::last_write_time(prefix + name, timeError);
        // A file whose time cannot be read, such as one removed after the listing, is skipped and
        // does not end the search.
        if (timeError)
            continue;
        if (best.empty() || t > bestTime) {
            best = prefix + name;
            bestTime = t;
        }
    }
    return best;
}
