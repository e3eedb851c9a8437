/*
 * Exercises CControlDeviceList through its public calls: adding entries up to a 30-entry limit,
 * choosing a current entry by kind and position, trimming the list to display entries, the retr
 * state with its hook, and reads racing a writer thread. Each test builds a fresh list, so its
 * results depend only on the order of calls inside it. The current-entry getters report whatever
 * the last successful MakeCurrent chose.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/session/CControlDeviceList.h"

namespace {

constexpr WORD kDisplay = CControlDeviceList::kDisplayDevice;
constexpr WORD kPtz = CControlDeviceList::kPtzDevice;

TEST(ControlDeviceList, AddRefusesTheThirtyFirstAndUnknownTypes) {
    CControlDeviceList list;
    // Type 26 is refused even on an empty list, while the loop keeps types within 0..25 through i
    // % 26, so the later refusal comes from the count alone.
    EXPECT_EQ(list.AddDevice(0, 1, 26, kDisplay), -1);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(list.AddDevice(2400, BYTE(i), BYTE(i % 26), kPtz), 0);
    EXPECT_EQ(list.AddDevice(2400, 99, 1, kPtz), -1);
    EXPECT_EQ(list.GetCount(), 30);
    EXPECT_EQ(list.GetDevice(29).byID, 29);
    // An accepted entry stores its kind ORed with kValid in wFlags.
    EXPECT_EQ(list.GetDevice(0).wFlags, kPtz | CControlDeviceList::kValid);
}

TEST(ControlDeviceList, MakeCurrentCountsEntriesOfTheKind) {
    CControlDeviceList list;
    list.AddDevice(0, 0, 19, kDisplay);
    list.AddDevice(2400, 5, 11, kPtz);
    list.AddDevice(2400, 6, 2, kDisplay);
    list.AddDevice(2400, 7, 18, kPtz);
    list.AddDevice(2400, 8, 25, kPtz);
    // The position counts only PTZ entries: they are IDs 5, 7 and 8, so position 2 picks ID 8,
    // which sits in list slot 4.
    EXPECT_EQ(list.MakeCurrent(kPtz, 2), 0);
    EXPECT_EQ(list.GetCurrentID(), 8);
    EXPECT_EQ(list.GetCurrentIndexInKind(), 2); // the third PTZ device
    EXPECT_EQ(list.GetCurrentPtzType(), 25);
    // Switching to the other kind keeps the old current as previous: display entries are IDs 0 and
    // 6, so position 1 gives ID 6 with type 2, and the previous ID is 8.
    EXPECT_EQ(list.MakeCurrent(kDisplay, 1), 0);
    EXPECT_EQ(list.GetCurrentType(), 2);
    EXPECT_EQ(list.GetPreviousID(), 8);
    EXPECT_EQ(list.GetCurrentDisplayID(), 6);
    EXPECT_EQ(list.GetCurrentIndexInKind(), 1);
    // An out-of-range position returns -1 and leaves the current entry as it was.
    EXPECT_EQ(list.MakeCurrent(kDisplay, 5), -1);
    EXPECT_EQ(list.GetCurrentID(), 6);
    EXPECT_EQ(list.GetDisplayDeviceType(1), 2);
    // There are only three PTZ entries, so position 3 yields 0.
    EXPECT_EQ(list.GetPtzDeviceType(3), 0);
    EXPECT_EQ(list.HasDvrDevice(), 1);
    // PTZ position 1 is the entry in slot 3 (ID 7); SetPtzDevice overwrites its type and ID and
    // returns 1.
    EXPECT_EQ(list.SetPtzDevice(1, 17, 44), 1);
    EXPECT_EQ(list.GetDevice(3).byType, 17);
    EXPECT_EQ(list.GetDevice(3).byID, 44);
}

TEST(ControlDeviceList, KeepDisplayDevicesFollowsTheCurrentDisplay) {
    CControlDeviceList list;
    list.AddDevice(0, 0, 19, kDisplay);
    list.AddDevice(2400, 5, 11, kPtz);
    list.AddDevice(2400, 6, 2, kDisplay);
    list.MakeCurrent(kDisplay, 1);
    // Dropping the PTZ entry in slot 1 moves the current ID 6 from slot 2 to slot 1, and the
    // emptied slot 2 has its flags cleared.
    list.KeepDisplayDevices();
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.GetCurrentDisplayIndex(), 1);
    EXPECT_EQ(list.GetCurrentID(), 6);
    EXPECT_EQ(list.GetDevice(2).wFlags, 0);

    list.AddDevice(2400, 9, 8, kPtz);
    list.MakeCurrent(kPtz, 0);
    list.SetRetrState(1);
    // Here the current entry is the PTZ one, which is removed, so the current, previous and PTZ
    // indexes all fall back to 0, while the retr state set just before survives.
    list.KeepDisplayDevices();
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(list.GetPreviousIndex(), 0);
    EXPECT_EQ(list.GetCurrentPtzIndex(), 0);
    EXPECT_EQ(list.GetRetrState(), 1);
}

TEST(ControlDeviceList, EmptyListAnswersWithAZeroEntry) {
    CControlDeviceList list;
    // With no entries MakeCurrent fails, and the getters below all answer 0.
    EXPECT_EQ(list.MakeCurrent(kDisplay, 0), -1);
    EXPECT_EQ(list.GetCurrentType(), 0);
    EXPECT_EQ(list.GetCurrentID(), 0);
    EXPECT_EQ(list.HasDvrDevice(), 0);
    EXPECT_EQ(list.IsCurrentDisplayDevice(), 0);
}

TEST(ControlDeviceList, RetrHookSeesTheHeldState) {
    CControlDeviceList list;
    std::vector<std::pair<int, bool>> calls;
    // The hook gets the state held before the call and whether the new value differs from it: 0→1
    // changed, 1→1 unchanged, 1→0 changed.
    list.SetRetrHook([&](BYTE held, bool changed) { calls.push_back({held, changed}); });
    list.SetRetrState(1);
    list.SetRetrState(1);
    list.SetRetrState(0);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(0, true));
    EXPECT_EQ(calls[1], std::make_pair(1, false));
    EXPECT_EQ(calls[2], std::make_pair(1, true));
    EXPECT_EQ(list.GetRetrState(), 0);
}

TEST(ControlDeviceList, ConcurrentReadersAndWritersStayConsistent) {
    CControlDeviceList list;
    // The writer clears and refills all 30 slots, alternating display and PTZ entries, while the
    // main thread reads; the checked bounds are ones any consistent snapshot obeys, with type at
    // most 25 and count at most 30.
    std::thread writer([&] {
        for (int round = 0; round < 200; ++round) {
            list.Clear();
            for (int i = 0; i < 30; ++i)
                list.AddDevice(2400, BYTE(i), BYTE(i % 26), i % 2 ? kPtz : kDisplay);
            list.MakeCurrent(kPtz, BYTE(round % 15));
        }
    });
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LE(list.GetCurrentType(), 25);
        EXPECT_LE(list.GetCount(), 30);
    }
    writer.join();
}

} // namespace
