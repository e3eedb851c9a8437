/*
 * Turns the simulator's argument list into a DevsimCommandLine by reading the arguments left to
 * right. Each flag either sets a SimOptions field directly, or takes the next argument as its
 * value and checks it against a range or a parser. The first bad or unknown argument stops parsing
 * and leaves a message in error, with the options set so far kept; --help only sets a flag, and
 * parsing goes on. Numbers go through one strict integer parser, accounts and disk lists through
 * their own splitters, and events and faults through ParseEventSpec and ParseFaultSpec.
 * DevsimHelpText builds the usage text, with the model ids taken from the profile table.
 */
#include "sim/DevsimCommandLine.h"

#include <cctype>
#include <charconv>

#include "sim/FaultPlan.h"
#include "sim/ModelProfile.h"
#include "sim/search/EventLog.h"
#include "sim/search/RecordingIndex.h"

namespace sim {

namespace {

// Accepts a decimal integer only when from_chars uses the whole string and the value lies between
// lo and hi. Leading spaces, a plus sign, trailing text and values too large for long long are
// refused. For example, "42" passes, "42x" stops early and fails, and "-1" passes only when lo is
// -1 or less. After a range failure, out still holds the parsed value.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

// "0,1,5" or "none".
bool ParseDiskList(const std::string& text, std::vector<int>& disks) {
    // Clearing first means every --disks replaces the whole list, and the word none leaves it
    // empty. After a failure, disks holds the numbers parsed before the bad piece.
    disks.clear();
    if (text == "none")
        return true;
    size_t start = 0;
    // Every comma-separated piece must be a number from 0 to 255, so an empty piece, as in "0,,1"
    // or a trailing comma, fails. Duplicates are kept. For example, "0,1,5" gives 0, 1, 5.
    for (;;) {
        const size_t comma = text.find(',', start);
        long long d = 0;
        // With no further comma, substr with npos takes the rest of the text.
        if (!ParseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), 0, 255,
                      d))
            return false;
        disks.push_back(static_cast<int>(d));
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

} // namespace

// Every colon starts a new field, so a name or password cannot contain one. Three or four fields
// are allowed: user, password, level, and an optional lifetime that stays -1 when it is left out.
bool ParseAccountSpec(const std::string& text, SimAccount& account) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    if (parts.size() < 3 || parts.size() > 4)
        return false;
    long long level = 0, lifetime = -1;
    // The range check alone would let 1 to 29 through, so the level must then equal exactly 0, 10,
    // 20 or 30.
    if (!ParseInt(parts[2], 0, 30, level) || (level != 0 && level != 10 && level != 20 && level != 30))
        return false;
    // The lifetime may be -1 up to 1440 minutes.
    if (parts.size() == 4 && !ParseInt(parts[3], -1, 1440, lifetime))
        return false;
    // The name must be 1 to 15 characters, and the password 0 to 15, so an empty password is
    // allowed. For example, "admin:1234:30" gives level 30 and lifetime -1.
    if (parts[0].empty() || parts[0].size() > 15 || parts[1].size() > 15)
        return false;
    account = {parts[0], parts[1], static_cast<int>(level), static_cast<int32_t>(lifetime)};
    return true;
}

// Lists each model's product id in table order, separated by commas, inside the --model line; the
// rest is fixed text that is kept apart from the parser below.
std::string DevsimHelpText() {
    std::string models;
    for (int i = 0; i < ModelProfileCount(); ++i)
        models += std::string(i ? ", " : "") + ModelProfileAt(i).productId;
    return "Usage: quennet-devsim [options]\n"
           "A simulated network DVR or video server for trying and testing Quennet.\n\n"
           "  --port N                  TCP port on 127.0.0.1 (default 8081; 0 picks a free one)\n"
           "  --bind ADDRESS            IPv4 address to listen on (default 127.0.0.1)\n"
           "  --model ID                product id: " +
           models +
           " (default K87R)\n"
           "  --firmware VVVV           four-character firmware version (default: the model's)\n"
           "  --account USER:PASSWORD:LEVEL[:MINUTES]\n"
           "                            an account (level 30, 20, 10 or 0; lifetime in minutes, -1 none);\n"
           "                            repeat for up to five; replaces the default accounts\n"
           "  --max-users N             users logged in at once (default 5)\n"
           "  --fps N                   stream frames per second, 1 to 60 (default 10)\n"
           "  --pal                     PAL picture sizes (VIDEOMODE 1)\n"
           "  --natural                 camera-like pictures (detail, noise, text) instead of flat ones\n"
           "  --seconds N               stop by itself after N seconds (default: run until Ctrl+C)\n"
           "  --event KIND:BITS:FROM-TO scripted stream event: alarm, motion, videoloss or backup, channel\n"
           "                            bits, present in frames FROM to TO-1 of every stream (repeatable)\n"
           "  --fault TARGET:KIND[=N][@FRAME]\n"
           "                            fault mode (repeatable). TARGET is a CGI path, *, stream or\n"
           "                            firmware.\n"
           "                            Commands: status=N, closemidbody, stall, longer[=N], shorter, "
           "split.\n"
           "                            Carried out, then no whole reply: noreply (closed unanswered),\n"
           "                            reset, garbage (no status line), closemidhead (half the head).\n"
           "                            Stream (at FRAME): junk, app0, split, oversize, sizechange, stall, "
           "close,\n"
           "                            bareext (from FRAME on: flag 0x2000 without its extension bytes);\n"
           "                            stall=BYTES stops after the first BYTES bytes of the frame.\n"
           "                            /Login.cgi:nosession[=1] answers a good login without a session\n"
           "                            id (=1: the key with an empty value).\n"
           "                            A command fault with @N bends only the N-th request of its path.\n"
           "                            Firmware uploads (at part FRAME, counted from 0): status=N refuses\n"
           "                            the part, stall[=BYTE] stops reading at that byte (half the part\n"
           "                            by default), close[=BYTE] drops the connection there, headclose\n"
           "                            drops it right after the request head, refuse[=MS] (chunked)\n"
           "                            takes the part whole, then refuses connections for MS ms (2000).\n"
           "  --log-entries N           entries in the event log, 0 to 100000 (default 420)\n"
           "  --disks LIST              a DVR's disk numbers 0 to 255, comma-separated, or none (default 0,1,5)\n"
           "  --empty-disk N            a disk that holds no recordings (repeatable)\n"
           "  --search-page N           records in one search-list reply, 1 to 127 (default 100)\n"
           "  --discovery-port N        UDP port of discovery (default 7777; answers go to port 3332)\n"
           "  --no-discovery            do not answer discovery\n"
           "  --discovery-kind C        kind character of search answers (a character or 0xNN)\n"
           "  --discovery-noise         stray short, long, foreign and repeated discovery datagrams\n"
           "  --backup-size BYTES       longest recording span a network backup hands out (default 3 MB)\n"
           "  --backup-pace BYTES       network backup bytes a second (default 0: as fast as taken)\n"
           "  --log FILE                request log, one JSON line per request (secrets redacted)\n"
           "  --help                    this text\n";
}

// Only the port, 8081, and discovery, on, are set here before the loop; the other defaults come
// from SimOptions. accountsGiven makes the first --account clear the default accounts, and later
// ones add to the list.
DevsimCommandLine ParseDevsimCommandLine(const std::vector<std::string>& args) {
    DevsimCommandLine cl;
    cl.options.port = 8081;
    cl.options.discovery = true;
    bool accountsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument and moves i past it, so the loop never reads it as an
        // option. At the end of the list it records an error naming the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                cl.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        // Help does not stop parsing, so later arguments are still checked and may set error.
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--pal") {
            cl.options.videoMode = 1;
        } else if (a == "--natural") {
            cl.options.naturalPictures = true;
        } else if (a == "--no-discovery") {
            cl.options.discovery = false;
        } else if (a == "--discovery-noise") {
            cl.options.discoveryNoise = true;
        } else if (a == "--discovery-kind") {
            if (!value(v))
                return cl;
            // Accepts one literal character, or exactly "0x" followed by two hex digits, so "0X41"
            // and "0x4" are refused. For example, "A" and "0x41" both give 65.
            const bool hex = v.size() == 4 && v.rfind("0x", 0) == 0 && std::isxdigit(static_cast<unsigned char>(v[2])) &&
                             std::isxdigit(static_cast<unsigned char>(v[3]));
            if (v.size() == 1) {
                cl.options.discoveryKind = static_cast<unsigned char>(v[0]);
            } else if (hex) {
                cl.options.discoveryKind = std::stoi(v.substr(2), nullptr, 16);
            } else {
                cl.error = "--discovery-kind: one character or 0x00 to 0xFF";
                return cl;
            }
        } else if (a == "--discovery-port") {
            if (!value(v))
                return cl;
            // Discovery needs a port from 1 to 65535, while --port below also takes 0.
            if (!ParseInt(v, 1, 65535, n)) {
                cl.error = "--discovery-port: a number from 1 to 65535";
                return cl;
            }
            cl.options.discoveryPort = static_cast<uint16_t>(n);
        } else if (a == "--port") {
            if (!value(v))
                return cl;
            if (!ParseInt(v, 0, 65535, n)) {
                cl.error = "--port: a number from 0 to 65535";
                return cl;
            }
            cl.options.port = static_cast<uint16_t>(n);
        } else if (a == "--bind") {
            if (!value(cl.options.bindAddress))
                return cl;
        } else if (a == "--model") {
            if (!value(v))
                return cl;
            // Only ids that FindModelProfile finds are stored.
            if (!FindModelProfile(v)) {
                cl.error = "--model: unknown product id " + v;
                return cl;
            }
            cl.options.model = v;
        } else if (a == "--firmware") {
            if (!value(v))
                return cl;
            // Only the length is checked, so any four characters are taken.
            if (v.size() != 4) {
                cl.error = "--firmware: four characters, such as 1046";
                return cl;
            }
            cl.options.firmware = v;
        } else if (a == "--account") {
            if (!value(v))
                return cl;
            SimAccount account;
            if (!ParseAccountSpec(v, account)) {
                cl.error =
                    "--account: USER:PASSWORD:LEVEL[:MINUTES], names and passwords up to 15 characters";
                return cl;
            }
            if (!accountsGiven)
                cl.options.accounts.clear();
            accountsGiven = true;
            // The count is checked after the defaults are cleared, so five --account options fill
            // the list and a sixth is refused.
            if (cl.options.accounts.size() == 5) {
                cl.error = "--account: the device holds at most five accounts";
                return cl;
            }
            cl.options.accounts.push_back(account);
        } else if (a == "--max-users") {
            if (!value(v))
                return cl;
            if (!ParseInt(v, 1, 5, n)) {
                cl.error = "--max-users: 1 to 5";
                return cl;
            }
            cl.options.maxUsers = static_cast<int>(n);
        } else if (a == "--fps") {
            if (!value(v))
                return cl;
            if (!ParseInt(v, 1, 60, n)) {
                cl.error = "--fps: 1 to 60";
                return cl;
            }
            cl.options.fps = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!value(v))
                return cl;
            // The limit is 86400 * 365 seconds, one year, and 0 passes this check.
            if (!ParseInt(v, 0, 86400 * 365, n)) {
                cl.error = "--seconds: a number of seconds";
                return cl;
            }
            cl.seconds = static_cast<int>(n);
        } else if (a == "--event") {
            if (!value(v))
                return cl;
            const auto ev = ParseEventSpec(v);
            if (!ev) {
                cl.error = "--event: KIND:BITS:FROM-TO, such as alarm:0x1:20-40";
                return cl;
            }
            cl.options.events.push_back(*ev);
        } else if (a == "--fault") {
            if (!value(v))
                return cl;
            const auto f = ParseFaultSpec(v);
            if (!f) {
                cl.error = "--fault: TARGET:KIND[=N][@FRAME], such as /Login.cgi:status=202 or stream:junk@5";
                return cl;
            }
            cl.options.faults.push_back(*f);
        } else if (a == "--log-entries") {
            if (!value(v))
                return cl;
            // The bound comes from kMaxLogEntries, while the message writes its numbers out; the
            // same holds for --search-page below.
            if (!ParseInt(v, 0, kMaxLogEntries, n)) {
                cl.error = "--log-entries: 0 to 100000";
                return cl;
            }
            cl.options.logEntries = static_cast<int>(n);
        } else if (a == "--disks") {
            if (!value(v))
                return cl;
            if (!ParseDiskList(v, cl.options.disks)) {
                cl.error = "--disks: disk numbers 0 to 255, comma-separated, or none";
                return cl;
            }
        } else if (a == "--empty-disk") {
            if (!value(v))
                return cl;
            if (!ParseInt(v, 0, 255, n)) {
                cl.error = "--empty-disk: a disk number 0 to 255";
                return cl;
            }
            // Repeats add to the list, and the numbers are not checked against --disks.
            cl.options.emptyDisks.push_back(static_cast<int>(n));
        } else if (a == "--search-page") {
            if (!value(v))
                return cl;
            if (!ParseInt(v, 1, kMaxSearchPage, n)) {
                cl.error = "--search-page: 1 to 127";
                return cl;
            }
            cl.options.searchPageSize = static_cast<int>(n);
        } else if (a == "--backup-size" || a == "--backup-pace") {
            if (!value(v))
                return cl;
            // Both options share one range, 0 to 2^30 bytes, and the conditional picks the field
            // that receives the value.
            if (!ParseInt(v, 0, 1ll << 30, n)) {
                cl.error = a + ": a number of bytes (a second)";
                return cl;
            }
            (a == "--backup-size" ? cl.options.backupLimitBytes : cl.options.backupBytesPerSecond) =
                static_cast<uint32_t>(n);
        } else if (a == "--log") {
            if (!value(cl.options.logPath))
                return cl;
        } else {
            cl.error = "unknown option " + a + " (see --help)";
            return cl;
        }
    }
    return cl;
}

} // namespace sim
