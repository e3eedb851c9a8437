// The kernel message channel under several senders at once: every request the
// kernel thread takes is the one a sender wrote, whole (its code, its picture
// slot, its text), in the order its sender sent it, and none is lost or taken
// twice.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginThreads.h"
#include "platform/MessageBox.h"
#include "support/TempProgramFolder.h"

using namespace coretest;

namespace {

std::atomic<int> g_alarmLoads{0};
std::atomic<int> g_alarmStops{0};

const LoginThreadTable kAlarmHooks = [] {
    LoginThreadTable t{};
    t.loadAlarmWave = [](const std::string&) {
        g_alarmLoads.fetch_add(1);
        return BOOL(TRUE);
    };
    t.takeAlarmWaveStopRequest = [] {
        g_alarmStops.fetch_add(1);
        return BOOL(FALSE);
    };
    return t;
}();

// Records the slot of every picture drawn, in order. The kernel thread gives
// the channel back before it draws, so the next sender writes its request
// while the picture is drawn; the drawing lasts until a sender has taken the
// channel (2 ms at most), so that the kernel thread comes back for the next
// request just while that sender is writing it.
class SlotRecordingWindow : public FakeMainWindow {
  public:
    void DrawVideoFrame() override {
        App_Struct* app = g_lpApp;
        const size_t offset = size_t(app->lp_ShowPicture.load() - app->lp_ImageBuffer.get());
        {
            std::lock_guard<std::mutex> lock(m_slotLock);
            m_slots.push_back(int(offset / kPictureBufferBytes));
        }
        auto freeSem = app->h_KernelMessageFreeSem.Get();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (freeSem && freeSem->Count() > 0 && std::chrono::steady_clock::now() < until) {
        }
        drawsDone.fetch_add(1);
    }
    std::vector<int> Slots() const {
        std::lock_guard<std::mutex> lock(m_slotLock);
        return m_slots;
    }
    std::atomic<size_t> drawsDone{0};

  private:
    mutable std::mutex m_slotLock;
    std::vector<int> m_slots;
};

struct Request {
    DWORD code;
    uintptr_t param;
    const char* text;
};

class KernelMessageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_alarmLoads = 0;
        g_alarmStops = 0;
        SetLoginThreadTable(&kAlarmHooks);
        previous =
            platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
                std::lock_guard<std::mutex> lock(boxLock);
                boxes.push_back(text);
                return int(platform::IDOK);
            });
        // The playback program: adds its file argument to a list.
        const std::string player =
            folder.Write(kPlayerProgramName, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.list\"\n");
        ::chmod(player.c_str(), 0700);
        app->lp_MainDialog = &window;
        ASSERT_TRUE(InitProcessResource());
    }
    void TearDown() override {
        ExitProcessResource();
        app->lp_MainDialog = nullptr;
        platform::SetMessageBoxHandler(previous);
        SetLoginThreadTable(nullptr);
    }
    std::vector<std::string> PlayedFiles() const {
        std::vector<std::string> lines;
        std::ifstream in(folder.File(std::string(kPlayerProgramName) + ".list"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Boxes() {
        std::lock_guard<std::mutex> lock(boxLock);
        return boxes;
    }

    testsupport::TempProgramFolder folder; // the program folder holds the player
    SystemObjectScope app;
    SlotRecordingWindow window;
    platform::MessageBoxHandler previous;
    std::mutex boxLock;
    std::vector<std::string> boxes;
};

} // namespace

// One sender hands on pictures of alternate slots; three others send player
// and alarm-sound requests. Every request carries a text of its own: a player
// request's is longer than a path may be, so the kernel thread refuses it with
// its message and starts nothing, while the other requests' texts are paths
// the player would be started on, had a player request taken one of them.
TEST_F(KernelMessageTest, EveryRequestOfSeveralSendersIsTakenWholeOnce) {
    constexpr int kPictures = 2000;
    constexpr int kOtherSenders = 3;
    constexpr int kPerOtherSender = 900;
    std::vector<std::vector<Request>> plans(1 + kOtherSenders);
    std::vector<std::string> texts;
    texts.reserve(kPictures + kOtherSenders * kPerOtherSender);
    std::map<DWORD, int> sent;
    auto add = [&](int sender, DWORD code, uintptr_t param) {
        std::string text = "/rec/sender" + std::to_string(sender) + "/request" +
                           std::to_string(plans[size_t(sender)].size()) + ".qnt";
        if (code == Execute_Player_Message)
            text.resize(kMaxPlayerPathLength + 1 + text.size(), 'x');
        texts.push_back(std::move(text));
        plans[size_t(sender)].push_back({code, param, texts.back().c_str()});
        ++sent[code];
    };
    std::vector<int> slotsSent;
    for (int i = 0; i < kPictures; ++i) {
        add(0, Show_Image_Message, uintptr_t(i) * 7 + 2); // slots 0, 1, 0, 1, ...
        slotsSent.push_back(i % kImageSlotCount);
    }
    for (int s = 1; s <= kOtherSenders; ++s) {
        for (int i = 0; i < kPerOtherSender; ++i) {
            const int kind = (i + s) % 5;
            add(s,
                kind < 3    ? Execute_Player_Message
                : kind == 3 ? Load_Alarm_Audio_Message
                            : Stop_Alarm_Audio_Message,
                uintptr_t(i) * 7 + 1);
        }
    }

    std::atomic<int> refused{0};
    std::vector<std::thread> senders;
    for (const auto& plan : plans)
        senders.emplace_back([&refused, &plan] {
            for (const Request& r : plan)
                if (!SendKernelMessage(r.code, r.text, r.param))
                    refused.fetch_add(1);
        });
    for (auto& t : senders)
        t.join();
    EXPECT_EQ(refused.load(), 0);

    // Everything taken: the channel is free and no drawing is under way.
    auto freeSem = app->h_KernelMessageFreeSem.Get();
    auto handled = [&] { return freeSem->Count() == 1 && window.drawsDone.load() == window.Slots().size(); };
    for (int i = 0; i < 1000 && !handled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(handled());

    EXPECT_TRUE(window.Slots() == slotsSent) << "pictures drawn: " << window.Slots().size() << " of "
                                             << slotsSent.size() << ", or of another slot or order";
    EXPECT_EQ(g_alarmLoads.load(), sent[Load_Alarm_Audio_Message]);
    EXPECT_EQ(g_alarmStops.load(), sent[Stop_Alarm_Audio_Message]);
    // Each player request was refused for its own text; none started the
    // player on another request's.
    const std::vector<std::string> shown = Boxes();
    EXPECT_EQ(shown.size(), size_t(sent[Execute_Player_Message]));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Execuate player is failed"),
              std::ptrdiff_t(shown.size()));
    EXPECT_EQ(PlayedFiles(), std::vector<std::string>{});
}
