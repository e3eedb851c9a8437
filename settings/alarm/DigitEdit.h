// An edit box that holds a number: every change keeps only the digits,
// clamps them to 0..maximum and shows the clamped value with the caret at
// its end. A text without any digit leaves the number as it was.
#pragma once

class QLineEdit;

void BindClampedNumber(QLineEdit* edit, int* member, int maximum);
