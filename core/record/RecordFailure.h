// What went wrong with a recording file, and the text the operator reads of
// it: only what happened is said, and no file is named that is not there.
#pragma once

#include <string>

struct RecordFailure {
    enum class Kind {
        NotCreated,  // the file could not be created
        NoFrame,     // the file was made but no frame could be written to it
        WriteFailed, // a write failed; the file holds the frames written before
    };
    Kind kind = Kind::WriteFailed;
    bool alarm = false;    // the alarm recorder's recording (else the operator's)
    bool nextFile = false; // the file that follows a full one of the same recording
    std::string path;      // the file asked for
    int error = 0;         // errno of the call that failed; 0 when none was given
};

// The message box text for a failure.
std::string RecordFailureText(const RecordFailure& f);
