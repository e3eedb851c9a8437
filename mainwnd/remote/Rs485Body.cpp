/*
 * Turns a device-key command row into an RS485 body and a session's routing facts into query
 * pairs. BuildRS485Body picks the form from the row's first byte when that byte is a variable:
 * alternative, ACTION/PRESET, framed, or else the whole row as plain bytes. A Writer shared by the
 * forms places bytes from body offset 1 and resolves variable bytes through the context. It keeps
 * running sums, so a sum code sends the total of the bytes placed before it.
 */
#include "mainwnd/remote/Rs485Body.h"

namespace {

// What a row byte means when its bit in dwVarMask is set; the same value without the bit is sent
// as it is.
constexpr BYTE kCodeWeight = 1;
constexpr BYTE kCodeSum = 2;
constexpr BYTE kCodeFramed = 3;
constexpr BYTE kCodeEscape = 4;
constexpr BYTE kCodeEscapeStop = 5;
constexpr BYTE kCodeSumButFirst = 6;
constexpr BYTE kCodeActionPreset = 7;
constexpr BYTE kCodeAlternative = 10;
constexpr BYTE kCodeRouteID = 11;
constexpr BYTE kCodeDisplayID = 13;

bool IsVar(const CtrlCommand_Struct& cmd, int pos) {
    return pos < kCtrlVarBits && (cmd.dwVarMask & (DWORD(1) << pos)) != 0;
}

// Writes command bytes into the body from offset 1 and keeps the two sums.
struct Writer {
    const CtrlCommand_Struct& cmd;
    const Rs485VarContext& ctx;
    Rs485Body& body;
    int next = 1;             // body offset of the next byte
    unsigned sum = 0;         // all command bytes so far
    unsigned sumButFirst = 0; // the same without the first command byte

    // Fails without writing once the body is full; offset 1, the first command byte, never enters
    // sumButFirst.
    bool Put(BYTE value, bool inSumButFirst = true) {
        if (next >= kRs485BodyMax)
            return false;
        body[size_t(next)] = value;
        if (next > 1 && inSumButFirst)
            sumButFirst += value;
        sum += value;
        ++next;
        return true;
    }

    // The value sent for the row byte at pos; framed rows send 0 for the
    // parameter codes.
    BYTE Value(int pos, bool framed) const {
        BYTE b = cmd.lpbyData[pos];
        if (!IsVar(cmd, pos))
            return b;
        switch (b) {
        case kCodeDisplayID:
            return ctx.byDisplayID;
        case kCodeRouteID:
            return ctx.byRouteID;
        case kCodeWeight:
            return ctx.byUserWeight;
        case kCodeSum:
            return BYTE(sum & 0xFF);
        case kCodeSumButFirst:
            return BYTE(sumButFirst & 0xFF);
        default:
            // Other codes below 10 index the owner's byParam in plain forms; framed rows, codes
            // from 10 up and rows without an owner send 0.
            if (framed || b >= 10 || !cmd.lpOwner)
                return 0;
            return cmd.lpOwner->byParam[b];
        }
    }
};

// Alternative, ACTION/PRESET and plain forms: L command bytes from row
// position first, then the repeat count and the interval.
int PlainForm(Writer& w, int first, int length, BYTE repeat) {
    // A length over 61 would push the repeat and interval past the 64-byte body. Example: length 3
    // writes bytes 1..3, the repeat at 4 and the interval at 5, and returns 6.
    if (length > kRs485CommandMax || first + length > w.cmd.byCount)
        return 0;
    w.body[0] = BYTE(length);
    for (int i = 0; i < length; ++i)
        w.Put(w.Value(first + i, false));
    w.body[size_t(length + 1)] = repeat;
    w.body[size_t(length + 2)] = kRs485RepeatInterval;
    return length + 3;
}

// The row position after the first byte at or past from that has value v
// (as a variable when var), or -1.
int After(const CtrlCommand_Struct& cmd, int from, BYTE v, bool var) {
    for (int p = from; p < cmd.byCount; ++p)
        if (cmd.lpbyData[p] == v && (!var || IsVar(cmd, p)))
            return p + 1;
    return -1;
}

int LengthAt(const CtrlCommand_Struct& cmd, int pos) {
    return pos >= 0 && pos < cmd.byCount ? cmd.lpbyData[pos] : -1;
}

int FramedForm(Writer& w) {
    const CtrlCommand_Struct& cmd = w.cmd;
    int length = LengthAt(cmd, 1);
    if (length < 0 || length > kRs485CommandMax)
        return 0;
    w.body[0] = BYTE(length);
    // Scanning starts at row position 2, after the first byte and the length; a zero byte ends the
    // scan only at a row position above L.
    for (int p = 2;; ++p) {
        if (p >= cmd.byCount)
            return 0; // the row ended before its closing byte
        BYTE b = cmd.lpbyData[p];
        if (b == 0 && p > length)
            break;
        // An escape code sends the next row byte as it is, outside sumButFirst; escape-stop does
        // the same and then ends the row.
        if (IsVar(cmd, p) && (b == kCodeEscape || b == kCodeEscapeStop)) {
            if (p + 1 >= cmd.byCount || !w.Put(cmd.lpbyData[p + 1], false))
                return 0;
            ++p;
            if (b == kCodeEscapeStop)
                break;
            continue;
        }
        if (!w.Put(w.Value(p, true)))
            return 0;
    }
    // The size comes from the declared L, not from how many bytes were put, and framed rows write
    // no repeat or interval.
    return length + 3;
}

} // namespace

BYTE Rs485RouteID(bool k87rFamily, bool multiChannel, BYTE displayID, BYTE ptzID) {
    if (k87rFamily && !multiChannel)
        return ptzID;
    return displayID;
}

int BuildRS485Body(const CtrlCommand_Struct& cmd, const Rs485VarContext& ctx, BYTE repeat, Rs485Body& body) {
    body.fill(0);
    if (cmd.byCount == 0 || cmd.byCount > kCtrlRowMax)
        return 0;
    Writer w{cmd, ctx, body};
    const bool firstVar = IsVar(cmd, 0);
    const BYTE first = cmd.lpbyData[0];
    // Example: row 10* a b 10 3 x y z; After finds the plain 10 at position 3 and returns 4,
    // LengthAt gives 3, and x y z go out as a three-byte plain form.
    if (firstVar && first == kCodeAlternative) {
        int pos = After(cmd, 1, kCodeAlternative, false);
        int length = LengthAt(cmd, pos);
        return length < 0 ? 0 : PlainForm(w, pos + 1, length, repeat);
    }
    if (firstVar && first == kCodeActionPreset) {
        // The PRESET half starts after the next variable 7 from position 2; the ACTION half's
        // length sits at position 1.
        int pos = ctx.fPresetMode ? After(cmd, 2, kCodeActionPreset, true) : 1;
        int length = LengthAt(cmd, pos);
        return length < 0 ? 0 : PlainForm(w, pos + 1, length, repeat);
    }
    if (firstVar && first == kCodeFramed)
        return FramedForm(w);
    return PlainForm(w, 0, cmd.byCount, repeat);
}

QueryParams BuildRS485Route(const Rs485RouteContext& ctx, WORD slotFlags, bool hotPoint) {
    QueryParams q;
    const bool pelcoAllowed = (slotFlags & 0x200) == 0;
    auto pelco = [&](bool when) {
        if (when && pelcoAllowed) {
            q.emplace_back("PELOCO", "1");
            q.emplace_back("PROTOCOL", "PELCO");
        }
    };
    const int n = ctx.byIndexInKind;
    // Slot flag 0x200 drops both PELCO pairs in every branch, and pair order is kept in the query.
    // On K87R multichannel, index 0 is the master alone and index n goes out as channel n-1, so n
    // = 3 gives CH 2.
    if (ctx.fK87RMultiChannel) {
        if (n == 0) {
            q.emplace_back("MASTER", "1");
        } else {
            q.emplace_back("CH", std::to_string(n - 1));
            q.emplace_back("MASTER", "0");
            pelco(ctx.byCurrentType == 18);
        }
    } else if (!ctx.fCurrentIsDisplay) {
        q.emplace_back("CH", std::to_string(n));
        q.emplace_back("MASTER", "0");
        pelco(ctx.byPtzTypeN == 18);
    } else if (ctx.fPelcoModel) {
        q.emplace_back("CH", std::to_string(n));
        pelco(ctx.byCurrentDisplayType == 18 || (!hotPoint && ctx.byCurrentDisplayType == 25));
        q.emplace_back("MASTER", "1");
    } else {
        q.emplace_back("MASTER", "1");
    }
    return q;
}

int BuildSelectPtzBody(int n, Rs485Body& body) {
    body.fill(0);
    if (n < 1 || n > 16)
        return 0;
    body[0] = 2;
    // Example: n = 4 gives 2, 5, 9, 1, 50 and n = 12 gives 2, 6, 7, 1, 50.
    body[1] = n <= 9 ? 5 : 6;
    body[2] = BYTE(n <= 9 ? n + 5 : n - 5);
    body[3] = 1;
    body[4] = kRs485RepeatInterval;
    return 5;
}
