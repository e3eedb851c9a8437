// The schedule table's rules: order, overlaps, the ten-entry limit, edits
// and deletions with the row chosen afterwards.
#include <gtest/gtest.h>

#include "settings/record/ScheduleTable.h"

namespace {
// One hour in seconds; the spans here are whole-hour offsets from the epoch.
constexpr std::time_t H = 3600;
}

// Adds keep the array sorted by start, whatever order the spans arrive in.
TEST(ScheduleTable, AddsSortedAndRefusesWrongOrTouchingSpans) {
    CSchRecord t;
    EXPECT_EQ(ScheduleAdd(t, 10 * H, 12 * H), ScheduleResult::Ok);
    EXPECT_EQ(ScheduleAdd(t, 2 * H, 4 * H), ScheduleResult::Ok);
    EXPECT_EQ(t.m_iScheduleCount, 2);
    EXPECT_EQ(t.m_aSchedule[0].start, 2 * H);
    EXPECT_EQ(t.m_aSchedule[1].start, 10 * H);
    // A span must end after it starts, so an equal or reversed end is WrongSetting.
    EXPECT_EQ(ScheduleAdd(t, 5 * H, 5 * H), ScheduleResult::WrongSetting);
    EXPECT_EQ(ScheduleAdd(t, 6 * H, 5 * H), ScheduleResult::WrongSetting);
    EXPECT_EQ(ScheduleAdd(t, 4 * H, 6 * H), ScheduleResult::Covered); // touches the end of 2..4
    // 10h is the start of 10–12, so sharing that endpoint also counts as covered.
    EXPECT_EQ(ScheduleAdd(t, 6 * H, 10 * H), ScheduleResult::Covered);
    // A span that encloses both entries is covered as well.
    EXPECT_EQ(ScheduleAdd(t, 1 * H, 13 * H), ScheduleResult::Covered);
    // One second clear of each neighbour fits and becomes the middle row. ScheduleRows then lists
    // indexes 0 to 2.
    EXPECT_EQ(ScheduleAdd(t, 4 * H + 1, 10 * H - 1), ScheduleResult::Ok);
    EXPECT_EQ(ScheduleRows(t), (std::vector<int>{0, 1, 2}));
}

TEST(ScheduleTable, TenEntriesAtMost) {
    CSchRecord t;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(ScheduleAdd(t, i * 10 * H, i * 10 * H + H), ScheduleResult::Ok);
    // The eleventh span is refused, and the count stays at ten.
    EXPECT_EQ(ScheduleAdd(t, 200 * H, 201 * H), ScheduleResult::TooMany);
    EXPECT_EQ(t.m_iScheduleCount, 10);
}

TEST(ScheduleTable, EditChecksAgainstTheOthersOnly) {
    CSchRecord t;
    ScheduleAdd(t, 2 * H, 4 * H);
    ScheduleAdd(t, 10 * H, 12 * H);
    EXPECT_EQ(ScheduleEdit(t, 0, 3 * H, 5 * H), ScheduleResult::Ok); // overlaps only its old self
    // 9–11 meets the other entry, 10–12.
    EXPECT_EQ(ScheduleEdit(t, 0, 9 * H, 11 * H), ScheduleResult::Covered);
    EXPECT_EQ(ScheduleEdit(t, 0, 20 * H, 21 * H), ScheduleResult::Ok);
    // Moving row 0 past the other entry re-sorts the table, so index 0 now holds the 10h span.
    EXPECT_EQ(t.m_aSchedule[0].start, 10 * H); // re-sorted
    EXPECT_EQ(t.m_aSchedule[1].start, 20 * H);
    EXPECT_EQ(t.m_iScheduleCount, 2);
    // Index 5 names no used row.
    EXPECT_EQ(ScheduleEdit(t, 5, 30 * H, 31 * H), ScheduleResult::WrongSetting);
}

TEST(ScheduleTable, DeleteMovesLaterRowsUp) {
    CSchRecord t;
    for (int i = 0; i < 3; ++i)
        ScheduleAdd(t, i * 10 * H, i * 10 * H + H);
    // The return value is the row to select afterwards. Deleting row 1 of three selects row 1,
    // which now holds the old third span.
    EXPECT_EQ(ScheduleDelete(t, 1), 1);
    EXPECT_EQ(t.m_aSchedule[1].start, 20 * H);
    EXPECT_FALSE(t.m_aSchedule[2].used);
    EXPECT_EQ(ScheduleDelete(t, 1), 0); // the last row went
    // Deleting the only entry leaves nothing to select, so the result is -1.
    EXPECT_EQ(ScheduleDelete(t, 0), -1);
    EXPECT_EQ(t.m_iScheduleCount, 0);
    // An index on an empty table also gives -1.
    EXPECT_EQ(ScheduleDelete(t, 0), -1);
}
