// The client's end of the player channel: a local stream socket to the
// playback program, found by its process id (the player listens on
// PlayerChannelPath(pid)). The player must run as this user and be the very
// process asked for; anything else is refused. Posts and data blocks go out
// as PlayerMessage records, and the player's answers come back the same way.
#pragma once

#include "core/player/PlayerMessage.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class Event;
}

class CPlayerChannel {
  public:
    enum ReceiveResult { Received, TimedOut, Closed };

    CPlayerChannel() = default;
    ~CPlayerChannel();
    CPlayerChannel(const CPlayerChannel&) = delete;
    CPlayerChannel& operator=(const CPlayerChannel&) = delete;

    // Connects to the player with this process id. A player that is still
    // starting has no socket yet, so the connect is retried until timeoutMs
    // has passed or stop is set. False when no channel could be opened or
    // its peer is not the player of this user.
    bool Connect(int64_t playerProcessId, uint32_t timeoutMs, platform::Event* stop = nullptr);
    bool IsConnected() const;
    int64_t PlayerProcessId() const { return m_pid; }

    // Posts a message; false when the channel is closed or the write failed.
    bool Post(uint32_t message, uint32_t wParam = 0, uint64_t lParam = 0);
    // Sends a copy-data block (COPYDATA_NEWFILE, COPYDATA_MUTEXNAME).
    bool SendCopyData(uint32_t kind, const std::string& text);
    // Waits up to timeoutMs for the player's next message.
    ReceiveResult Receive(PlayerMessage* message, uint32_t timeoutMs);

    // Wakes a Receive blocked on another thread; the channel is closed after.
    void Shutdown();
    void Close();

  private:
    bool Send(const PlayerMessage& message);

    mutable std::mutex m_mutex; // guards m_fd against Close while sending
    int m_fd = -1;
    int64_t m_pid = 0;
    std::vector<uint8_t> m_input;
};
