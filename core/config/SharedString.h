// A text shared between threads: read and written under its own lock and
// always copied out.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

class SharedString {
  public:
    SharedString() = default;
    SharedString(std::string_view text) : m_text(text) {}
    // Each object has its own mutex; a copy reads the other text under the other's lock and starts
    // with a fresh lock.
    SharedString(const SharedString& other) : m_text(other.Get()) {}
    SharedString& operator=(const SharedString& other) {
        // Skips copying a text onto itself; Get releases its lock before Set takes it.
        if (this != &other)
            Set(other.Get());
        return *this;
    }

    std::string Get() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_text;
    }
    void Set(std::string_view text) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_text.assign(text);
    }
    SharedString& operator=(std::string_view text) {
        Set(text);
        return *this;
    }
    // Converting copies the text out under the lock, like Get.
    operator std::string() const { return Get(); }
    bool IsEmpty() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_text.empty();
    }
    void Clear() { Set({}); }
    // Compares under a's lock without copying the text out.
    friend bool operator==(const SharedString& a, std::string_view b) {
        std::lock_guard<std::mutex> lock(a.m_lock);
        return a.m_text == b;
    }

  private:
    mutable std::mutex m_lock;
    std::string m_text;
};
