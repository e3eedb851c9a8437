/*
 * Keeps one buffer of chunk plus longest bytes, with a window from m_begin to m_end of bytes
 * received and not yet taken. Take hands out pointers into that window and receives more only when
 * the window holds fewer bytes than asked for.
 */
#include "services/backup/BlockStreamReader.h"

#include "core/net/CBlockingSocket.h"

#include <algorithm>
#include <cstring>

BlockStreamReader::BlockStreamReader(CBlockingSocket& socket, size_t chunk, size_t longest,
                                     int timeoutSeconds)
    : m_socket(socket), m_chunk(std::max<size_t>(chunk, 1)), m_longest(longest),
      m_timeoutSeconds(timeoutSeconds), m_buffer(m_chunk + longest) {}

bool BlockStreamReader::Take(size_t size, const uint8_t** bytes) {
    if (size > m_longest)
        return false;
    if (m_end - m_begin < size) {
        // What is left (shorter than size) moves to the front, which leaves
        // room for a whole chunk behind it.
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        // The moved remainder is shorter than size, so shorter than longest, which leaves at least
        // chunk bytes free. Example: chunk 4096, longest 2048, 5 bytes left: Take(8) receives up
        // to 4096 bytes behind them.
        while (m_end < size) {
            const int n = m_socket.Receive(reinterpret_cast<char*>(m_buffer.data() + m_end),
                                           int(std::min(m_chunk, m_buffer.size() - m_end)), m_timeoutSeconds);
            if (n <= 0)
                return false;
            m_end += size_t(n);
        }
    }
    *bytes = m_buffer.data() + m_begin;
    m_begin += size;
    return true;
}
