// A number of the settings record that worker threads read while the
// interface thread may change it: an atomic that still copies with the record
// and reads and assigns like the plain number it replaces.
#pragma once

#include <atomic>

template <typename T>
class SharedValue {
  public:
    SharedValue(T value = T()) : m_value(value) {}
    SharedValue(const SharedValue& other) : m_value(other.load()) {}
    SharedValue& operator=(const SharedValue& other) {
        store(other.load());
        return *this;
    }
    SharedValue& operator=(T value) {
        store(value);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return m_value.load(std::memory_order_acquire); }
    void store(T value) { m_value.store(value, std::memory_order_release); }

  private:
    std::atomic<T> m_value;
};
