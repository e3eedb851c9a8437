// The network backup's reply read in large pieces: each receive takes what
// the socket holds, up to a chunk, and the download takes its block headers
// and data out of that buffer, so that a block costs no system call of its
// own. A header or block may arrive split across receives at any byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CBlockingSocket;

class BlockStreamReader {
  public:
    // chunk: the most one receive asks for; longest: the most one Take asks for.
    BlockStreamReader(CBlockingSocket& socket, size_t chunk, size_t longest, int timeoutSeconds);

    // Points *bytes at the stream's next size bytes (valid until the next
    // call); false when the stream ends, fails or is shut down first, or size
    // is over longest.
    bool Take(size_t size, const uint8_t** bytes);

  private:
    CBlockingSocket& m_socket;
    size_t m_chunk;
    size_t m_longest;
    int m_timeoutSeconds;
    std::vector<uint8_t> m_buffer;
    size_t m_begin = 0, m_end = 0; // the bytes received and not yet taken
};
