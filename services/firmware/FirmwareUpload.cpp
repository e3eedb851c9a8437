/*
 * Runs one firmware upload on its own thread and builds the jobs it works on. A thread procedure
 * makes an UploadRun, whose Run opens the unread keep-alive connection, sends each part in order
 * through SendChunked or SendStreamed, and ends in Finished, PartFailed or KeepAliveFailed, each
 * of which shows a box and then posts the dialog's next state. The run checks Stopped before each
 * connection and each part, and a stop seen there ends it without a box or a message. PartFilesJob
 * and KernelImageJob turn a part table or a packed image into UploadParts that share the loaded
 * buffers, and the helpers at the end build the request texts both protocols send.
 */
#include "services/firmware/FirmwareUpload.h"

#include "core/config/TextHelpers.h"
#include "core/net/CBlockingSocket.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/DeviceAddress.h"
#include "core/net/HttpExchange.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/CoreThread.h"
#include "core/session/SessionGlobals.h"
#include "platform/MessageBox.h"
#include "services/firmware/UpgradeMessages.h"
#include "services/firmware/UpgradeTimings.h"

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>

namespace {

// A streamed part goes out in writes of this size, each counted toward the progress bar once it
// completes.
constexpr size_t kStreamWriteSize = 1300; // bytes of one write of a streamed part
constexpr size_t kStreamHeadBuffer = 512; // the streamed request head and its reply
constexpr int kPartsKeepAliveSendBuffer = 2048;

enum class Protocol { Chunked, Streamed };
enum class Files { Parts, Kernel };

// Whether the peer has closed or reset the connection (as opposed to keeping
// it open without sending anything).
bool PeerClosed(const CBlockingSocket& sock) {
    char byte = 0;
    const ssize_t n = ::recv(sock.m_hSocket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0)
        return false;
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// The device of the settings record.
CSocketAddress DeviceAddress() {
    const ServerTarget target = GetServerTarget();
    // Throwing the socket exception lets the callers' catch blocks treat a missing server like a
    // failed connect.
    if (target.serverName.empty())
        throw CBlockingSocketException("Connect");
    return netaddr::Resolve(target.serverName, target.webPort);
}

// One running upload: the stop test, the progress and the endings.
class UploadRun {
  public:
    // The session id, this computer's address and the timings are read once here, so every request
    // of the run uses the same values.
    UploadRun(const UploadJob& job, platform::Event& stop, Protocol protocol, Files files)
        : m_job(job), m_stop(stop), m_protocol(protocol), m_files(files), m_timings(GetUpgradeTimings()),
          m_sessionId(GetSessionID()), m_host(g_strLocalIPAddress.Get()) {}

    // A box whose answer the thread waits for; the dialog's Cancel or end
    // (part files) and the program's end stop the wait. false: stopped first.
    bool ShowAndWait(unsigned id) {
        // For part files the dialog's cancel event also ends the wait; for a packed image only the
        // stop event does.
        platform::ShowMessageIdAndWait(id, {&m_stop, m_files == Files::Parts ? m_job.cancel.get() : nullptr});
        return !Stopped();
    }

    // The dialog's Cancel (or the program's end) asked the thread to stop.
    bool Stopped() const {
        if (m_stop.IsSet())
            return true;
        // The cancel event counts only for part files and only when the job carries one.
        return m_files == Files::Parts && m_job.cancel && m_job.cancel->IsSet();
    }

    void Run();

  private:
    bool OpenKeepAlive();
    bool SendChunked(const UploadPart& part, bool reboot);
    bool SendStreamed(const UploadPart& part, bool reboot);
    void Delivered(size_t bytes);
    void Post(int message) const { platform::PostMessage(m_job.dialog, message); }
    void Progress(int position, bool visible) const {
        if (m_job.progress)
            m_job.progress(position, visible);
    }
    void KeepAliveFailed();
    void PartFailed();
    void Finished();

    const UploadJob& m_job;
    platform::Event& m_stop;
    const Protocol m_protocol;
    const Files m_files;
    const UpgradeTimings m_timings;
    const std::string m_sessionId;
    const std::string m_host;
    CBlockingSocket m_keepAlive;
    uint64_t m_sent = 0;
    int m_percent = -1;
};

void UploadRun::Run() {
    if (!OpenKeepAlive()) {
        // A keep-alive failure caused by a stop shows nothing.
        if (!Stopped())
            KeepAliveFailed();
        return;
    }
    // Only the streamed packed image pauses after the keep-alive request; a stop during the pause
    // ends the run.
    if (m_protocol == Protocol::Streamed && m_files == Files::Kernel &&
        platform::SleepOrStop(&m_stop, m_timings.kernelKeepAlivePauseMs))
        return;
    // Part files disable the dialog once; the packed image posts it again before every part.
    if (m_files == Files::Parts)
        Post(WM_POSTUPGRADEDISABLE);
    // Worked out once: part sizes {10, 0, 5, 0} give 2, so the third part carries the reboot flag.
    const int rebootPart = m_job.RebootPart();
    for (size_t i = 0; i < m_job.parts.size(); ++i) {
        if (Stopped())
            return;
        if (m_files == Files::Kernel)
            Post(WM_POSTUPGRADEDISABLE);
        const UploadPart& part = m_job.parts[i];
        const bool reboot = int(i) == rebootPart;
        const bool ok =
            m_protocol == Protocol::Chunked ? SendChunked(part, reboot) : SendStreamed(part, reboot);
        if (Stopped())
            return; // a stop wakes the socket; that is no failure to report
        if (!ok) {
            PartFailed();
            return;
        }
    }
    Finished();
}

bool UploadRun::OpenKeepAlive() {
    const std::string query = KeepAliveQuery(m_sessionId);
    // The texts are checked before any socket exists, so this early failure needs no cleanup.
    if (!CCGIRequest::IsSafeParameterText(m_sessionId) || !CCGIRequest::IsSafeParameterText(m_host))
        return false; // such texts would change the request's lines
    const std::string request = UploadRequestHead("/Getvideo.cgi", query, m_host);
    try {
        m_keepAlive.Create(SOCK_STREAM);
        // The guard's call shuts the socket down, which is how a stop wakes a blocked connect or
        // write; the Stopped test after it catches a stop that came before the guard existed.
        WakeCallGuard wake([this] { m_keepAlive.Shutdown(); });
        if (Stopped())
            return false;
        if (m_protocol == Protocol::Streamed && m_files == Files::Parts) {
            const int size = kPartsKeepAliveSendBuffer;
            ::setsockopt(m_keepAlive.m_hSocket, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        }
        m_keepAlive.Connect(DeviceAddress());
        // Only the request goes out: the connection then stays open and unread until Finished or
        // PartFailed closes it.
        m_keepAlive.Write(request.data(), int(request.size()), m_timings.keepAliveSendTimeoutS);
        return true;
    } catch (const CBlockingSocketException&) {
        m_keepAlive.Cleanup();
        return false;
    }
}

void UploadRun::Delivered(size_t bytes) {
    m_sent += bytes;
    // Percent of all parts' bytes: with a total of 2000, 900 sent gives 45 and 1800 gives 90; a
    // zero total gives 100, and the bar is told only when the whole percent changes.
    const int percent = m_job.total ? int(m_sent * 100 / m_job.total) : 100;
    if (percent != m_percent) {
        m_percent = percent;
        Progress(percent, true);
    }
}

bool UploadRun::SendChunked(const UploadPart& part, bool reboot) {
    const std::span<const BYTE> data = part.Data();
    const std::vector<ChunkRequest> requests = ChunkRequests(part, reboot, m_sessionId);
    for (size_t k = 0; k < requests.size(); ++k) {
        if (Stopped())
            return false;
        const ChunkRequest& r = requests[k];
        // An empty text marks a request ChunkRequests could not build, and the part fails.
        if (r.url.empty())
            return false; // a text that cannot go on the wire
        CommandStatus_Struct status{};
        BOOL sent = FALSE;
        // A request without data, such as a small part's Finished request, passes no data pointer.
        const BOOL ok = QuiloSendCommandEx(
            CGI_UPGRADEFW, r.url.c_str(), DWORD(r.url.size()), r.length ? data.data() + r.offset : nullptr,
            DWORD(r.length), &status, sizeof status, nullptr, nullptr, WORD(m_timings.requestTimeoutS),
            WORD(m_timings.requestTimeoutS), 0, &sent);
        if (!ok) {
            // The last request of a part may go unanswered (the device may
            // be busy writing or rebooting): it counts when it went out whole.
            const bool last = k + 1 == requests.size();
            // Example: a Finished request that gets no HTTP status but went out whole still
            // succeeds; the same result on any earlier request fails the part.
            if (!last || status.dwHttpStatus != 0 || !sent)
                return false;
        }
        // Progress moves by each answered request's data length, so a Finished request without
        // data adds nothing.
        Delivered(r.length);
    }
    return true;
}

bool UploadRun::SendStreamed(const UploadPart& part, bool reboot) {
    // RebootPart never picks an empty part, so skipping one here never drops the reboot flag.
    if (part.size == 0)
        return true; // nothing to send, no connection
    const bool files = m_files == Files::Parts;
    const int sendTimeout = files ? m_timings.partsSendTimeoutS : m_timings.kernelSendTimeoutS;
    const DWORD pause = files ? m_timings.partsHeaderPauseMs : m_timings.kernelHeaderPauseMs;
    const std::string head = UploadRequestHead(
        "/UpgradeFW2.cgi", StreamedPartQuery(m_sessionId, part.size, part.streamType, reboot), m_host);
    // The head must fit the 512-byte limit and its texts must be safe before any connection is
    // made.
    if (head.size() >= kStreamHeadBuffer || !CCGIRequest::IsSafeParameterText(m_sessionId) ||
        !CCGIRequest::IsSafeParameterText(m_host))
        return false;
    const std::span<const BYTE> data = part.Data();
    CBlockingSocket sock;
    try {
        sock.Create(SOCK_STREAM);
        WakeCallGuard wake([&sock] { sock.Shutdown(); });
        if (Stopped())
            return false;
        sock.Connect(DeviceAddress());
        sock.Write(head.data(), int(head.size()), sendTimeout);
        // A pause separates the head from the data; a stop during it abandons the part.
        if (platform::SleepOrStop(&m_stop, pause))
            return false;
        for (size_t offset = 0; offset < data.size();) {
            if (Stopped())
                return false;
            // A 3000-byte part goes as writes of 1300, 1300 and 400 bytes.
            const size_t n = std::min(kStreamWriteSize, data.size() - offset);
            sock.Write(reinterpret_cast<const char*>(data.data() + offset), int(n), sendTimeout);
            offset += n;
            Delivered(n);
        }
        // The device's word on the part. A refusal stops the upload, and so
        // does a connection the device closed without any reply: the part
        // may still have sat unread in the socket. A reply that is merely
        // slow to come does not.
        char reply[kStreamHeadBuffer] = {};
        const int got = sock.Receive(reply, int(sizeof reply), m_timings.replyTimeoutS);
        // got <= 0 covers both a timeout and an error; PeerClosed is asked before Cleanup, while
        // the socket still exists, to tell a closed connection from a silent one.
        const bool closedUnanswered = got <= 0 && PeerClosed(sock);
        sock.Cleanup();
        if (closedUnanswered)
            return false;
        // A reply whose status cannot be parsed counts as acceptance; only a parsed status other
        // than 200 fails the part.
        if (got > 0) {
            const std::optional<DWORD> status = ParseHttpStatus(std::string_view(reply, size_t(got)));
            if (status && *status != 200)
                return false;
        }
        return true;
    } catch (const CBlockingSocketException&) {
        sock.Cleanup();
        return false;
    }
}

void UploadRun::KeepAliveFailed() {
    // A stop during the box skips the rest; otherwise the dialog is re-enabled and the bar hidden,
    // and the dialog stays open.
    if (!ShowAndWait(IDS_UPGRADE_ERROR))
        return;
    Post(WM_POSTUPGRADEENABLE);
    Progress(0, false);
}

void UploadRun::PartFailed() {
    // The keep-alive connection is closed before the error box, and a stop while the box is up
    // leaves the dialog untouched.
    m_keepAlive.Cleanup();
    if (!ShowAndWait(IDS_UPGRADE_ERROR))
        return;
    Post(WM_POSTUPGRADEENABLE);
    Progress(0, false);
    // The streamed packed image leaves the dialog open; the others close it.
    if (m_protocol == Protocol::Streamed && m_files == Files::Kernel)
        return;
    Post(WM_POSTUPGRADECLOSE);
    platform::SleepOrStop(&m_stop, m_timings.closePauseMs);
}

void UploadRun::Finished() {
    // The keep-alive connection is closed first; the dialog closes only after the box is answered,
    // and a stop while it is up leaves the dialog as it is.
    m_keepAlive.Cleanup();
    if (!ShowAndWait(IDS_UPGRADE_OVERWRITE_FLASH))
        return;
    Progress(0, false);
    Post(WM_POSTUPGRADEENABLE);
    Post(WM_POSTUPGRADECLOSE);
    platform::SleepOrStop(&m_stop, m_timings.closePauseMs);
}

DWORD RunUpload(const UploadJob& job, platform::Event& stop, Protocol protocol, Files files) {
    // The run lives on this thread's stack, and the result is 0 whatever the outcome.
    UploadRun run(job, stop, protocol, files);
    run.Run();
    return 0;
}

} // namespace

std::span<const BYTE> UploadPart::Data() const {
    // Offset is tested first and then size against the room after it, so no sum can wrap; a part
    // outside its buffer gives an empty span.
    if (!buffer || offset > buffer->size() || size > buffer->size() - offset)
        return {};
    return std::span<const BYTE>(*buffer).subspan(offset, size);
}

int UploadJob::RebootPart() const {
    // Scans from the end: sizes {10, 0, 5, 0} give 2, and all-empty parts give -1.
    for (size_t i = parts.size(); i-- > 0;)
        if (parts[i].size > 0)
            return int(i);
    return -1;
}

UploadJob PartFilesJob(const std::vector<FW_PART>& table, BYTE loadedParts) {
    UploadJob job;
    // Takes at most loadedParts parts and skips unloaded rows, keeping slot order; a part from
    // slot 3 gets chunk type "3" and stream type 3, and names its slot on the Start request.
    for (size_t slot = 0; slot < table.size() && job.parts.size() < loadedParts; ++slot) {
        const FW_PART& row = table[slot];
        if (!row.fLoaded || !row.lpData)
            continue;
        UploadPart part;
        part.slot = int(slot);
        part.slotOnStart = true;
        part.chunkType = std::to_string(slot);
        part.streamType = int(slot);
        part.buffer = row.lpData;
        part.size = row.lpData->size();
        job.total += part.size;
        job.parts.push_back(std::move(part));
    }
    return job;
}

UploadJob KernelImageJob(const FW_IMAGE& image) {
    UploadJob job;
    const std::vector<std::string> names = ChunkedTypeNames(image.lpbyPartType);
    const std::vector<int> values = StreamedTypeValues(image.lpbyPartType);
    // Each part is an offset into the one shared file buffer, not a copy; names and values have
    // one entry per part because ParsePackedImage fills the type and size lists together.
    for (size_t i = 0; i < image.lpdwPartSize.size(); ++i) {
        UploadPart part;
        part.slot = int(i);
        part.chunkType = names[i];
        part.streamType = values[i];
        part.buffer = image.lpFileData;
        part.offset = image.lpPartOffset[i];
        part.size = image.lpdwPartSize[i];
        job.total += part.size;
        job.parts.push_back(std::move(part));
    }
    return job;
}

DWORD UpgradePartsThread(const UploadJob& job, platform::Event& stop) {
    return RunUpload(job, stop, Protocol::Chunked, Files::Parts);
}

DWORD UpgradeKernelThread(const UploadJob& job, platform::Event& stop) {
    return RunUpload(job, stop, Protocol::Chunked, Files::Kernel);
}

DWORD UpgradePartsThread2(const UploadJob& job, platform::Event& stop) {
    return RunUpload(job, stop, Protocol::Streamed, Files::Parts);
}

DWORD UpgradeKernelThread2(const UploadJob& job, platform::Event& stop) {
    return RunUpload(job, stop, Protocol::Streamed, Files::Kernel);
}

// Path, query and host go in as given; the callers test the session id and host with
// IsSafeParameterText before sending.
std::string UploadRequestHead(std::string_view path, std::string_view query, std::string_view host) {
    std::string head = "GET ";
    head.append(path).append("?").append(query);
    head += " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw/r/nAccept-Encoding: gzip, deflate\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n";
    head.append("Host: ").append(host).append("\r\nConnection: Keep-Alive\r\n\r\n");
    return head;
}

std::string KeepAliveQuery(std::string_view sessionId) {
    return "Cookie=" + std::string(sessionId) + "&Fake=1";
}

// Example: session "ab" and a 1300-byte part of type 2 that reboots give
// "Cookie=ab&FILESIZE=1300&Type=2&REBOOT=1".
std::string StreamedPartQuery(std::string_view sessionId, size_t size, int type, bool reboot) {
    std::string query = "Cookie=" + std::string(sessionId) + "&FILESIZE=" + std::to_string(size) +
                        "&Type=" + std::to_string(type);
    if (reboot)
        query += "&REBOOT=1";
    return query;
}

std::vector<ChunkRequest> ChunkRequests(const UploadPart& part, bool reboot, std::string_view sessionId) {
    std::vector<ChunkRequest> out;
    const size_t size = part.size;
    if (size == 0)
        return out; // an empty part sends nothing
    // Only the first request carries Start and the size, and only the last carries Finished, the
    // chunk type and Reboot; middle requests carry just the cookie beside their data.
    auto request = [&](bool first, bool last, size_t offset, size_t length) {
        CCGIRequest r(CGI_UPGRADEFW);
        if (first) {
            r.AddParameter("Upgrade", "Start");
            r.AddParameter("FileSize", std::to_string(size));
            if (part.slotOnStart)
                r.AddParameter("Type", part.slot);
        } else if (last) {
            r.AddParameter("Upgrade", "Finished");
            r.AddParameter("Type", part.chunkType);
            if (reboot)
                r.AddParameter("Reboot", 1);
        }
        r.AddSessionCookie(sessionId);
        // An invalid request keeps its place with an empty text, which SendChunked treats as a
        // failure.
        out.push_back({r.IsValid() ? r.URL() : std::string(), offset, length});
    };
    // A 900-byte part gives a Start request with all 900 bytes and a Finished request with none.
    if (size <= FW_CHUNK_SIZE) {
        request(true, false, 0, size);
        request(false, true, size, 0);
        return out;
    }
    // Larger parts: 2000 bytes give 3 requests at offsets 0, 900 and 1800 with lengths 900, 900
    // and 200; 901 bytes give lengths 900 and 1.
    const size_t n = (size + FW_CHUNK_SIZE - 1) / FW_CHUNK_SIZE;
    for (size_t k = 0; k < n; ++k) {
        const size_t offset = k * FW_CHUNK_SIZE;
        request(k == 0, k + 1 == n, offset, std::min<size_t>(FW_CHUNK_SIZE, size - offset));
    }
    return out;
}

void SendUpgradeCancel(bool streamed) {
    // Streamed uploads cancel through their own command without parameters; an invalid request is
    // not sent, and the reply is ignored.
    CCGIRequest request(streamed ? CGI_CANCELUPFW : CGI_UPGRADEFW);
    if (!streamed)
        request.AddParameter("Upgrade", "Cancel");
    request.AddSessionCookie(GetSessionID());
    if (!request.IsValid())
        return;
    const WORD timeout = WORD(GetUpgradeTimings().requestTimeoutS);
    QuiloSendCommand(request.CommandID(), request.GetBuffer(), request.GetLength(), nullptr, 0, nullptr, 0,
                     nullptr, nullptr, timeout, timeout, 0);
}
