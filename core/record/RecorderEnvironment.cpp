/*
 * Builds recording file paths as folder + prefix + local-time name + suffix. UniqueRecordPath
 * checks with stat for a name that is not taken yet.
 */
#include "core/record/RecorderEnvironment.h"

#include "core/config/SystemTime.h"

#include <sys/stat.h>

namespace {
void EnsureSlash(std::string& folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
}
bool Exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}
} // namespace

// The folder string itself gets the slash, so the caller sees it afterwards.
std::string AlarmRecordPath(std::string& folder, const std::string& sessionTag) {
    EnsureSlash(folder);
    return folder + "ALARM_MJPEG_" + FormatFileTimeName(GetLocalSystemTime()) + "_" + sessionTag + ".qnt";
}

std::string UserRecordPath(std::string& folder) {
    EnsureSlash(folder);
    return folder + "USER_MJPEG_" + FormatFileTimeName(GetLocalSystemTime()) + "_UR.qnt";
}

std::string ScheduleRecordPath(std::string& folder) {
    EnsureSlash(folder);
    return folder + "SCH_MJPEG_" + FormatFileTimeName(GetLocalSystemTime()) + ".qn4";
}

std::string UniqueRecordPath(const std::string& path) {
    if (!Exists(path))
        return path;
    const size_t dot = path.rfind('.');
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
    // For "d/x.qnt", tries "d/x_1.qnt", then "d/x_2.qnt" and so on. When all 9999 names are taken,
    // the original path is returned unchanged.
    for (int k = 1; k < 10000; ++k) {
        std::string p = stem + "_" + std::to_string(k) + ext;
        if (!Exists(p))
            return p;
    }
    return path;
}
