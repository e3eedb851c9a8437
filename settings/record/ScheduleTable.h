// The local schedule table's rules (the Schedule Record page): at most ten
// spans, each starting before it ends and touching no other span, kept
// sorted by start time at the front of the table.
#pragma once

#include "core/record/CSchRecord.h"

#include <ctime>
#include <vector>

enum class ScheduleResult { Ok, WrongSetting, Covered, TooMany };

// Indexes of the used entries, in table order (row n shows entry n).
std::vector<int> ScheduleRows(const CSchRecord& table);
// Adds a span.
ScheduleResult ScheduleAdd(CSchRecord& table, std::time_t start, std::time_t end);
// Replaces the span of a row; the checks leave that row's old span out.
ScheduleResult ScheduleEdit(CSchRecord& table, int row, std::time_t start, std::time_t end);
// Removes a row; returns the row to select afterwards (the same number, or
// 0 when the last row went), -1 when no row is left or the row is invalid.
int ScheduleDelete(CSchRecord& table, int row);
