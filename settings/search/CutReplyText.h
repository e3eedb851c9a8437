// What a list window shows when the device's answer ended early: a line above
// the list that says the entries are only those that came.
#pragma once

#include <string>

class QLabel;
class QWidget;

// The string table's text of textId with its "%d" replaced by count.
std::string CutReplyText(unsigned textId, int count);

// A hidden, word-wrapped line in dark red, named "cutNotice".
QLabel* NewCutNotice(QWidget* parent);
// Shows the line with CutReplyText(textId, count) when cut, hides it otherwise.
void ShowCutNotice(QLabel* notice, bool cut, unsigned textId, int count);
