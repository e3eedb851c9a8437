// Shared pieces of the core tests: a Qt core application for posted
// messages, a window that records what is posted to it, a main window that
// records what the core asks of it, and a system object for one test.
#pragma once

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "core/session/App_Struct.h"
#include "core/session/MainWindowInterface.h"
#include "core/session/SystemObject.h"
#include "platform/WindowMessage.h"
#include "support/CoreSession.h"

namespace coretest {

void EnsureCoreApp();

struct PostedMessage {
    int message;
    uintptr_t wParam;
    intptr_t lParam;
    std::chrono::steady_clock::time_point at;
};

// A window that records the messages posted to it.
class MessageRecorder : public QObject {
  public:
    MessageRecorder();
    ~MessageRecorder() override;
    platform::WindowHandle Handle() const { return m_handle; }
    // Pumps events until a message of that kind arrived or ms passed.
    bool WaitFor(int message, int ms);
    // Pumps events for ms.
    void Pump(int ms);
    std::vector<PostedMessage> Messages(int message) const;
    bool event(QEvent* e) override;

  private:
    platform::WindowHandle m_handle;
    mutable std::mutex m_lock;
    std::vector<PostedMessage> m_messages;
};

class FakeMainWindow : public MainWindowInterface {
  public:
    void SetStatusText(const std::string& text) override { Record("status:" + text); }
    void ClearHeaderText() override { Record("clearHeader"); }
    void ClearAlarmChannelText() override { Record("clearAlarmChannel"); }
    void DrawVideoFrame() override;
    void SetToolButtonState(DWORD mask, int image) override {
        Record("tool:" + std::to_string(mask) + ":" + std::to_string(image));
    }
    void ChangeItemPositionForDeviceModified() override { Record("relayout"); }
    void RepositionControls() override { Record("reposition"); }
    void InvalidateWindow() override { Record("invalidate"); }
    void BeginLinkedDeviceRefresh() override { Record("beginDevices"); }
    void ApplyLinkedDevices(const LinkedDeviceList& list) override;

    std::vector<std::string> Calls() const;
    int Count(const std::string& call) const;
    LinkedDeviceList LastDevices() const;
    std::atomic<int> draws{0};
    std::atomic<int> drawDelayMs{0};

  private:
    void Record(std::string call);
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
    LinkedDeviceList m_devices;
};

// A system object with buffers and hand-off semaphores for one test.
struct CoreAppReady {
    CoreAppReady() { EnsureCoreApp(); }
};

// The core application first, then the system object.
class SystemObjectScope : private CoreAppReady, public testsupport::SystemObjectScope {};

} // namespace coretest
