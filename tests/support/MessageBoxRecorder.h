// Records every message box shown while it lives, from any thread, and puts
// the earlier handler back when it ends.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace testsupport {

class MessageBoxRecorder {
  public:
    MessageBoxRecorder() {
        m_previous =
            platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_texts.push_back(text);
                return int(platform::IDOK);
            });
    }
    ~MessageBoxRecorder() { platform::SetMessageBoxHandler(m_previous); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<std::string> Texts() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_texts;
    }

  private:
    platform::MessageBoxHandler m_previous;
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
};

} // namespace testsupport
