// The widget tests share one QApplication (offscreen platform) and a helper
// that writes small bitmap files into the temporary program folder.
#pragma once

#include <QColor>
#include <QSize>

#include <functional>
#include <string>

namespace mainwnd_test {

// Pumps posted events and queued calls.
void ProcessEvents();
// Pumps events until done() holds, for at most about five seconds; returns done().
bool PumpUntil(const std::function<bool()>& done);
// Writes a plain bitmap of one colour to <program folder>/<name>.
void WriteBitmap(const std::string& programFolder, const std::string& name, QSize size, QColor color);

} // namespace mainwnd_test
