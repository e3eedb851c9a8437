/*
 * Keeps a CSchRecord's ten schedule entries valid. Every add or edit first goes through Check,
 * which refuses a span that does not start before it ends and any span touching another used
 * entry. Every change then ends in Compact, which moves the used entries to the front sorted by
 * start and resets the count. ScheduleRows maps the rows shown to the operator onto entries, and
 * after each change row n is entry n.
 */
#include "settings/record/ScheduleTable.h"

#include <algorithm>

namespace {

constexpr int kEntries = 10;

bool Touches(const ScheduleItem_Struct& e, std::time_t start, std::time_t end) {
    // Spans sharing an endpoint count as touching: an entry 10..20 and a new span 20..30 collide,
    // since neither 30 < 10 nor 20 > 20 holds.
    return !(end < e.start || start > e.end);
}

// Used entries first, by start time; the count follows them.
void Compact(CSchRecord& t) {
    std::vector<ScheduleItem_Struct> used;
    for (const ScheduleItem_Struct& e : t.m_aSchedule)
        if (e.used)
            used.push_back(e);
    std::stable_sort(
        used.begin(), used.end(),
        [](const ScheduleItem_Struct& a, const ScheduleItem_Struct& b) { return a.start < b.start; });
    for (int i = 0; i < kEntries; ++i)
        t.m_aSchedule[i] = i < int(used.size()) ? used[size_t(i)] : ScheduleItem_Struct{};
    t.m_iScheduleCount = int(used.size());
}

ScheduleResult Check(const CSchRecord& t, std::time_t start, std::time_t end, int skip) {
    // A zero-length span is refused as well as a reversed one.
    if (!(start < end))
        return ScheduleResult::WrongSetting;
    for (int i = 0; i < kEntries; ++i)
        if (i != skip && t.m_aSchedule[i].used && Touches(t.m_aSchedule[i], start, end))
            return ScheduleResult::Covered;
    return ScheduleResult::Ok;
}

} // namespace

std::vector<int> ScheduleRows(const CSchRecord& t) {
    std::vector<int> rows;
    for (int i = 0; i < kEntries; ++i)
        if (t.m_aSchedule[i].used)
            rows.push_back(i);
    return rows;
}

ScheduleResult ScheduleAdd(CSchRecord& t, std::time_t start, std::time_t end) {
    // A skip of -1 compares the new span against every used entry.
    const ScheduleResult r = Check(t, start, end, -1);
    if (r != ScheduleResult::Ok)
        return r;
    for (ScheduleItem_Struct& e : t.m_aSchedule)
        if (!e.used) {
            e = ScheduleItem_Struct{start, end, TRUE};
            Compact(t);
            return ScheduleResult::Ok;
        }
    // Reached only when all ten entries are in use and the span touched none of them.
    return ScheduleResult::TooMany;
}

ScheduleResult ScheduleEdit(CSchRecord& t, int row, std::time_t start, std::time_t end) {
    const std::vector<int> rows = ScheduleRows(t);
    if (row < 0 || row >= int(rows.size()))
        return ScheduleResult::WrongSetting;
    const int entry = rows[size_t(row)];
    const ScheduleResult r = Check(t, start, end, entry);
    if (r != ScheduleResult::Ok)
        return r;
    t.m_aSchedule[entry] = ScheduleItem_Struct{start, end, TRUE};
    Compact(t);
    return ScheduleResult::Ok;
}

int ScheduleDelete(CSchRecord& t, int row) {
    const std::vector<int> rows = ScheduleRows(t);
    if (row < 0 || row >= int(rows.size()))
        return -1;
    t.m_aSchedule[rows[size_t(row)]] = ScheduleItem_Struct{};
    Compact(t);
    if (t.m_iScheduleCount == 0)
        return -1;
    // After compaction the later rows move up, so the same number now shows the next span;
    // deleting row 2 of 3 leaves two rows and returns 0.
    return row < t.m_iScheduleCount ? row : 0;
}
