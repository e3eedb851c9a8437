// What the benchmarks share: bare decoding of natural pictures, the median,
// the resident memory, and one session of the real pipeline threads against a
// loopback source without a login (the source does not ask for one).
#pragma once

#include <turbojpeg.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MainWindowInterface;

// The simulator's natural pictures of one size, decoded the way the compose
// thread decodes them (blue, green, red rows, bottom-up).
class BareDecoder {
  public:
    BareDecoder(int width, int height, uint32_t pictures = 30);
    ~BareDecoder();
    BareDecoder(const BareDecoder&) = delete;
    BareDecoder& operator=(const BareDecoder&) = delete;

    size_t Count() const { return m_jpegs.size(); }
    void Decode(size_t i);
    void DecodeNext() { Decode(m_next++); }
    const uint8_t* Picture() const { return m_picture.data(); }
    // Pictures a second over about the given time.
    double Measure(double seconds);

  private:
    int m_width, m_height;
    std::vector<std::vector<uint8_t>> m_jpegs;
    std::vector<uint8_t> m_picture;
    tjhandle m_handle;
    size_t m_next = 0;
};

double MedianOf(std::vector<double> v);
long ResidentKiB();

// A session in two steps, so that a window can be made in between: the
// system object with its buffers, semaphores and process threads and the
// device's address; then the stream's threads with the window (or none) and
// a recording into recordFolder when it is not empty.
void OpenBenchSession(uint16_t port, const char* model);
// The first step without a session: for a bench that logs in itself.
void OpenBenchSystem(uint16_t port);
void StartBenchStream(MainWindowInterface* window, const std::string& recordFolder);
// The reverse: the recording and the stream's threads; then the rest.
void StopBenchStream();
void CloseBenchSession();
