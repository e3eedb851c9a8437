#include "core/record/RecordFailure.h"

#include "platform/StringTable.h"

#include <cstring>

namespace {

constexpr unsigned kWriteFailedTextId = 4931;     // the file holds what was written before
constexpr unsigned kAlarmNotCreatedTextId = 4933; // an alarm recording's first file
constexpr unsigned kAlarmNoFrameTextId = 4934;    // an alarm recording's first file
constexpr unsigned kNoFrameTextId = 4935;         // the operator's recording's first file
constexpr unsigned kNextNotCreatedTextId = 4936;  // the file after a full one
constexpr unsigned kNextNoFrameTextId = 4937;     // the file after a full one
constexpr unsigned kNoCauseGivenTextId = 4938;
constexpr unsigned kNotCreatedTextId = 4939; // the operator's recording's first file

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string RecordFailureText(const RecordFailure& f) {
    const std::string cause =
        f.error != 0 ? std::string(std::strerror(f.error)) : platform::LoadStringText(kNoCauseGivenTextId);
    switch (f.kind) {
    case RecordFailure::Kind::NotCreated:
        return platform::FillText(f.nextFile ? kNextNotCreatedTextId
                                  : f.alarm  ? kAlarmNotCreatedTextId
                                             : kNotCreatedTextId,
                                  {f.path, cause});
    case RecordFailure::Kind::NoFrame:
        return platform::FillText(f.nextFile ? kNextNoFrameTextId
                                  : f.alarm  ? kAlarmNoFrameTextId
                                             : kNoFrameTextId,
                                  {Folder(f.path), cause});
    case RecordFailure::Kind::WriteFailed:
        break;
    }
    return platform::LoadStringText(kWriteFailedTextId) + "\n" + f.path;
}
