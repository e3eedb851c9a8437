// Records every message box shown while it lives, from any thread, and puts
// the earlier handler back when it ends.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace testsupport {

class MessageBoxRecorder {
  public:
    // answer: what every box returns (IDYES to say yes to a question).
    explicit MessageBoxRecorder(int answer = platform::IDOK) : m_answer(answer) {
        m_previous =
            platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_texts.push_back(text);
                return m_answer.load();
            });
    }
    ~MessageBoxRecorder() { platform::SetMessageBoxHandler(m_previous); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void SetAnswer(int answer) { m_answer = answer; }
    std::vector<std::string> Texts() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_texts;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_texts.clear();
    }

  private:
    std::atomic<int> m_answer;
    platform::MessageBoxHandler m_previous;
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
};

} // namespace testsupport
