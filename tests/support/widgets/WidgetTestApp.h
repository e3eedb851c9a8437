// The widget tests share one QApplication (offscreen platform) and a helper
// that writes small bitmap files into the temporary program folder.
#pragma once

#include <QColor>
#include <QSize>

#include <string>

namespace mainwnd_test {

// Pumps posted events and queued calls.
void ProcessEvents();
// Writes a plain bitmap of one colour to <program folder>/<name>.
void WriteBitmap(const std::string& programFolder, const std::string& name, QSize size, QColor color);

} // namespace mainwnd_test
