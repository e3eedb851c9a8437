// The firmware upload threads. Every upload first opens a "/Getvideo.cgi"
// connection of its own and holds it unread while it runs; then it sends the
// parts either in "/UpgradeFW.cgi" requests of at most 900 bytes (chunked) or
// each over a "/UpgradeFW2.cgi" connection of its own followed by the raw part
// (streamed). The threads report to the dialog only through posted messages
// and posted calls, and end quietly when asked to stop.
#pragma once

#include "platform/Sync.h"
#include "platform/WindowMessage.h"
#include "services/firmware/FirmwareFiles.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBlockingSocket;

// One part as it goes on the wire.
struct UploadPart {
    int slot = 0;             // part files: the slot, "Type" of the first chunk request too
    bool slotOnStart = false; // part files name their slot on the first request
    std::string chunkType;    // "Type" of the last chunk request
    int streamType = 0;       // "Type" of the streamed request
    std::shared_ptr<const std::vector<BYTE>> buffer;
    size_t offset = 0;
    size_t size = 0;
    std::span<const BYTE> Data() const;
};

// What an upload thread works on: its own share of the parts, the dialog it
// reports to, the dialog's progress bar and (part files) the dialog's cancel
// event.
struct UploadJob {
    std::vector<UploadPart> parts;
    uint64_t total = 0; // progress denominator: the bytes of all parts
    platform::WindowHandle dialog = 0;
    // Called on the upload thread: the bar's position in percent and whether
    // it shows. Null: no bar.
    std::function<void(int position, bool visible)> progress;
    std::shared_ptr<platform::Event> cancel;
    // The part that carries "Reboot": the last part with data; -1 when none.
    int RebootPart() const;
};

// The loaded rows of the part table in slot order.
UploadJob PartFilesJob(const std::vector<FW_PART>& table, BYTE loadedParts);
// The parts of the packed image in file order.
UploadJob KernelImageJob(const FW_IMAGE& image);

// Thread procedures; each returns 0.
DWORD UpgradePartsThread(const UploadJob& job, platform::Event& stop);   // chunked, part files
DWORD UpgradeKernelThread(const UploadJob& job, platform::Event& stop);  // chunked, packed image
DWORD UpgradePartsThread2(const UploadJob& job, platform::Event& stop);  // streamed, part files
DWORD UpgradeKernelThread2(const UploadJob& job, platform::Event& stop); // streamed, packed image

// The head of a request the upload writes itself: "GET path?query HTTP/1.1"
// with the fixed header lines and "Host:" this computer's address.
std::string UploadRequestHead(std::string_view path, std::string_view query, std::string_view host);
// The keep-alive request's query: "Cookie=<session id>&Fake=1".
std::string KeepAliveQuery(std::string_view sessionId);
// The streamed request's query of one part.
std::string StreamedPartQuery(std::string_view sessionId, size_t size, int type, bool reboot);
// The chunk requests of one part of size bytes: each request's text (path and
// parameters) and the range of the part it carries. A part of at most 900
// bytes goes whole with its "Start" request, followed by a "Finished" request
// without data, so that the device always hears the end of it.
struct ChunkRequest {
    std::string url;
    size_t offset = 0;
    size_t length = 0;
};
std::vector<ChunkRequest> ChunkRequests(const UploadPart& part, bool reboot, std::string_view sessionId);

// Sends the cancel request of the protocol ("/CancelUPFW.cgi" when streamed,
// else "/UpgradeFW.cgi" with "Upgrade" = "Cancel"); the result is not used.
void SendUpgradeCancel(bool streamed);
