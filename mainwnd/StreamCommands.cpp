/*
 * Sends the stream's resolution and quality settings and reads its colour values through session
 * requests. Each call builds a request for a command number, adds a parameter where needed, and
 * sends it with 15-second timeouts. NextResolution and NextQuality give the value a toggle sends
 * next. ParseColourReply picks CON, BRI and HUE out of a reply made of "KEY=value;" parts.
 */
#include "mainwnd/StreamCommands.h"

#include <string>

#include "core/net/CCGIRequest.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SessionRequest.h"

namespace {

constexpr BYTE kSetResolutionCommand = 3;
constexpr BYTE kSetQualityCommand = 4;
constexpr BYTE kGetColorCommand = 20;
constexpr WORD kTimeoutSeconds = 15;
constexpr DWORD kColourReplySize = 1024;

CCGIRequest StreamRequest(BYTE command) {
    return SessionRequest(command);
}

BOOL SendValue(BYTE command, const char* name, int value) {
    CCGIRequest request = StreamRequest(command);
    request.AddParameter(name, value);
    // An invalid request is never sent.
    if (!request.IsValid())
        return FALSE;
    // No reply buffer is passed, so only the send's result counts.
    return QuiloSendCommand(command, request.GetBuffer(), request.GetLength(), nullptr, 0, nullptr, 0,
                            nullptr, nullptr, kTimeoutSeconds, kTimeoutSeconds, 0);
}

// The decimal number at the start of text: optional sign, then digits, at
// most nine of them (the device sends 0 to 255).
int DecimalValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int value = 0;
    // The nine-digit cap keeps the value below 10^9, within int; "1234567890" gives 123456789.
    // Text without digits gives 0.
    for (int digits = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9; ++i, ++digits)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

std::optional<int> KeyValue(std::string_view reply, std::string_view key) {
    const size_t at = reply.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    // For example, with "CON=128;BRI=64" and key "BRI", at is 8 and start is 8+3+1 = 12; no ';'
    // follows, so "64" is read.
    const size_t start = at + key.size() + 1; // after the key and its "="
    // A key at the very end of the reply, with no room for a value, gives 0 rather than no value.
    if (start > reply.size())
        return 0;
    // The ';' is searched from the key itself. If it falls before start, as in "CON;", the rest of
    // the reply is parsed instead.
    const size_t end = reply.find(';', at);
    return DecimalValue(reply.substr(
        start, end == std::string_view::npos || end < start ? std::string_view::npos : end - start));
}

} // namespace

// Toggles between 0 and 1; any other value has no next value.
std::optional<int> NextResolution(int current) {
    if (current == 0)
        return 1;
    if (current == 1)
        return 0;
    return std::nullopt;
}

std::optional<int> NextQuality(int current) {
    // Cycles 0 to 1, 1 to 2 and 2 to 0.
    if (current >= 0 && current <= 2)
        return (current + 1) % 3;
    return std::nullopt;
}

BOOL SendResolutionCommand(int value) {
    return SendValue(kSetResolutionCommand, "RES", value);
}

BOOL SendQualityCommand(int value) {
    return SendValue(kSetQualityCommand, "QUA", value);
}

ColourValues ParseColourReply(std::string_view reply) {
    ColourValues v;
    // A key missing from the reply leaves that member at its default.
    if (auto c = KeyValue(reply, "CON"))
        v.contrast = *c;
    if (auto b = KeyValue(reply, "BRI"))
        v.brightness = *b;
    if (auto h = KeyValue(reply, "HUE"))
        v.hue = *h;
    return v;
}

bool FetchColourValues(ColourValues* values) {
    CCGIRequest request = StreamRequest(kGetColorCommand);
    if (!request.IsValid())
        return false;
    BYTE reply[kColourReplySize + 1] = {};
    // length goes in as 1024, and after the call it is taken as the reply's size for the parse.
    DWORD length = kColourReplySize;
    if (!QuiloSendCommand(kGetColorCommand, request.GetBuffer(), request.GetLength(), nullptr, 0, nullptr, 0,
                          reply, &length, kTimeoutSeconds, kTimeoutSeconds, 0))
        return false;
    // values may be null; then only the exchange's success is reported.
    if (values)
        *values = ParseColourReply(std::string_view(reinterpret_cast<const char*>(reply), length));
    return true;
}
