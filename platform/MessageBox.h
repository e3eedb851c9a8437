// Message boxes by string id. The core shows them through a handler that the
// interface installs (a real box on the interface thread); tests install one
// that records. Without a handler the text goes to standard error.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

namespace platform {

class Event;

enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;

// Installs the handler; returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Shows text; from a worker thread the box is queued to the interface thread
// and IDOK returned at once.
int ShowMessageText(const std::string& text, unsigned flags = MB_OK, const std::string& caption = {});
// Shows the string-table text of id.
int ShowMessageId(unsigned id, unsigned flags = MB_OK, const std::string& caption = {});

// For a worker that must have the operator's answer: the box is queued to the
// interface thread and the worker waits until the box is closed or one of the
// stop events is set (a stop wins: IDCANCEL; an auto-reset stop event stays
// set for the caller to see). On the interface thread, or without an
// application, as ShowMessageText.
int ShowMessageTextAndWait(const std::string& text, std::initializer_list<Event*> stops, unsigned flags = MB_OK,
                           const std::string& caption = {});
int ShowMessageIdAndWait(unsigned id, std::initializer_list<Event*> stops, unsigned flags = MB_OK,
                         const std::string& caption = {});

} // namespace platform
