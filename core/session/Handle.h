// A closable handle to a shared waitable object or thread. Closing clears the
// handle; a thread that copied the object out before keeps it alive until its
// wait returns, so an object is never freed under a waiter.
#pragma once

#include <memory>
#include <mutex>

template <class T> class Handle {
  public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    std::shared_ptr<T> Get() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_object;
    }
    explicit operator bool() const { return Get() != nullptr; }
    void Set(std::shared_ptr<T> object) {
        std::shared_ptr<T> old;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            old = std::move(m_object);
            m_object = std::move(object);
        }
    }
    // Clears the handle and hands its object to the caller.
    std::shared_ptr<T> Take() {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::move(m_object);
    }
    void Close() { Take(); }

  private:
    mutable std::mutex m_lock;
    std::shared_ptr<T> m_object;
};
