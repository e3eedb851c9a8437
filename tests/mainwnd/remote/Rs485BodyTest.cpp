/*
 * Checks how command rows from a control file become RS-485 bodies, how route parameters are
 * chosen and how PTZ select bodies are built. Each row is read with ReadCtrlLine, parsed by
 * ParseCtrlCommand against an owner device with parameters 0 and 3 preset, and built by
 * BuildRS485Body from a variable context and repeat count. A returned length of 0 means the row
 * was refused; otherwise the first that-many bytes of the body are compared.
 */
#include "mainwnd/remote/Rs485Body.h"

#include <gtest/gtest.h>

namespace {

// Owner parameters 0 and 3 are set so that %0 and %3 in a row show up as 0x11 and 0x33.
struct Row {
    CtrlDevice_Struct owner;
    CtrlCommand_Struct cmd;
    explicit Row(const std::string& text) {
        owner.byParam[0] = 0x11;
        owner.byParam[3] = 0x33;
        std::string line;
        ReadCtrlLine(text, line);
        EXPECT_TRUE(ParseCtrlCommand(cmd, line, &owner)) << text;
    }
};

std::vector<BYTE> Body(const std::string& text, Rs485VarContext ctx, BYTE repeat = 1) {
    Row r(text);
    Rs485Body body;
    int n = BuildRS485Body(r.cmd, ctx, repeat, body);
    return {body.begin(), body.begin() + n};
}

} // namespace

TEST(Rs485Body, FormsVariablesAndSums) {
    Rs485VarContext ctx;
    ctx.byDisplayID = 3;
    ctx.byRouteID = 9;
    ctx.byUserWeight = 60;
    struct Case {
        const char* row;
        bool preset;
        BYTE repeat;
        std::vector<BYTE> body;
    };
    // Plain rows end with the repeat count and 50, as in 1, 50 or 5, 50. %d gives display ID 3, %1
    // weight 60 and %B route 9. %2 is a byte sum modulo 256: 0xA0+0x01+0x02 gives 0xA3, 0xFF+0xFF
    // gives 0xFE. %A right after the length keeps the part after the 0x0A separator.
    const Case cases[] = {
        {"0x05 0xFF 0xC0 0x%d 0x57 0x7F", false, 1, {5, 0xFF, 0xC0, 3, 0x57, 0x7F, 1, 50}},
        {"0x05 0xFF 0xC0 0x%d 0x57 0x7F", false, 5, {5, 0xFF, 0xC0, 3, 0x57, 0x7F, 5, 50}},
        {"0x04 0xA0 0x01 0x02 0x%2", false, 1, {4, 0xA0, 0x01, 0x02, 0xA3, 1, 50}},
        {"0x04 0xA0 0x01 0x02 0x%6", false, 1, {4, 0xA0, 0x01, 0x02, 0x03, 1, 50}},
        {"0x03 0xFF 0xFF 0x%2", false, 1, {3, 0xFF, 0xFF, 0xFE, 1, 50}},
        {"0x03 0x%1 0x%B 0x%0", false, 1, {3, 60, 9, 0x11, 1, 50}},
        {"0x03 0x%0 0x%C 0x%A", false, 1, {3, 0x11, 0, 0, 1, 50}},
        {"0x02 0x01 0x%3", false, 1, {2, 0x01, 0x33, 1, 50}}, // %3 past the first byte is a parameter
        {"0x09 0x%A 0x02 0x11 0x22 0x0A 0x03 0x33 0x44 0x55", false, 2, {3, 0x33, 0x44, 0x55, 2, 50}},
        {"0x09 0x%7 0x02 0x11 0x22 0x%7 0x03 0x33 0x44 0x55", false, 1, {2, 0x11, 0x22, 1, 50}},
        {"0x09 0x%7 0x02 0x11 0x22 0x%7 0x03 0x33 0x44 0x55", true, 1, {3, 0x33, 0x44, 0x55, 1, 50}},
        {"0x08 0x%3 0x03 0xAA 0xBB 0x%2 0x01 0x%5 0x32", false, 7, {3, 0xAA, 0xBB, 0x65, 0x01, 0x32}},
        // Framed: a closing 0 past L stops; escaped bytes count in %2 but not in %6; other codes send 0.
        {"0x0B 0x%3 0x05 0x10 0x%4 0x20 0x%6 0x%2 0x%9 0x01 0x32 0x00",
         false,
         1,
         {5, 0x10, 0x20, 0x00, 0x30, 0x00, 0x01, 0x32}},
        {"0x03 0x0A 0x07 0x03", false, 1, {3, 0x0A, 0x07, 0x03, 1, 50}}, // no "%": plain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The two %7 rows are identical but for this flag: ACTION mode keeps the first half,
        // PRESET mode the second.
        ctx.fPresetMode = c.preset;
        // A row starting with %3 is framed and gets no repeat/50 trailer, so repeat 7 is ignored;
        // its %2 sums 0xAA+0xBB to 0x65.
        EXPECT_EQ(Body(c.row, ctx, c.repeat), c.body);
    }
}

// Each weight is copied unchanged into the %1 position.
TEST(Rs485Body, UserLevelWeights) {
    for (BYTE w : {60, 40, 20, 4}) {
        Rs485VarContext ctx;
        ctx.byUserWeight = w;
        EXPECT_EQ(Body("0x01 0x%1", ctx), (std::vector<BYTE>{1, w, 1, 50}));
    }
}

TEST(Rs485Body, RowsThatRunPastTheirEndOrTheBodyAreRefused) {
    const char* rows[] = {
        "0x00",                     // empty command
        "0x03 0x%A 0x01 0x02",      // alternative without its separator
        "0x03 0x%A 0x0A 0x05",      // alternative length past the row
        "0x02 0x%A 0x0A",           // separator at the row's end
        "0x03 0x%7 0x05 0x01",      // ACTION length past the row
        "0x03 0x%3 0x01 0x11",      // framed without a closing byte
        "0x04 0x%3 0x01 0x11 0x%4", // framed escape at the row's end
        "0x03 0x%3 0x3E 0x00",      // framed length past the body
    };
    // Each row parses, since the Row constructor expects that, yet the builder returns 0.
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        Row r(text);
        Rs485Body body;
        EXPECT_EQ(BuildRS485Body(r.cmd, Rs485VarContext{}, 1, body), 0);
    }
    // PRESET half missing: refused in PRESET mode, sent in ACTION mode.
    Row r("0x04 0x%7 0x02 0x11 0x22");
    Rs485Body body;
    Rs485VarContext ctx;
    EXPECT_EQ(BuildRS485Body(r.cmd, ctx, 1, body), 5);
    ctx.fPresetMode = true;
    EXPECT_EQ(BuildRS485Body(r.cmd, ctx, 1, body), 0);
}

TEST(Rs485Body, LongestPlainRowFitsTheBody) {
    // 0x2A declares 42 data bytes, and the parser takes the X tokens without spaces. The body is 1
    // length byte, 42 data bytes, the repeat count and 50, which makes 45.
    std::string row = "0X2A";
    for (int i = 0; i < 42; ++i)
        row += "X01";
    CtrlCommand_Struct cmd;
    ASSERT_TRUE(ParseCtrlCommand(cmd, row, nullptr));
    Rs485Body body;
    EXPECT_EQ(BuildRS485Body(cmd, Rs485VarContext{}, 1, body), 45);
    // A row of more than 61 bytes (hand-made: a line cannot hold one) does not fit.
    cmd.byCount = 62;
    EXPECT_EQ(BuildRS485Body(cmd, Rs485VarContext{}, 1, body), 0);
}

TEST(Rs485Body, RouteIDFollowsTheModel) {
    // The fourth argument is returned only when the first flag is true and the second false;
    // otherwise the third.
    EXPECT_EQ(Rs485RouteID(true, true, 3, 7), 3);
    EXPECT_EQ(Rs485RouteID(true, false, 3, 7), 7);
    EXPECT_EQ(Rs485RouteID(false, false, 3, 7), 3);
}

TEST(Rs485Route, CasesInOrder) {
    using Q = QueryParams;
    const Q pelco = {{"PELOCO", "1"}, {"PROTOCOL", "PELCO"}};
    // The expected parameters are compared as ordered lists, so where the PELCO pair falls, before
    // or after MASTER, is part of each case.
    auto cat = [](Q a, const Q& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        Rs485RouteContext ctx;
        WORD flags;
        bool hotPoint;
        Q params;
    };
    auto ctx = [](bool k87r, bool pelcoModel, bool display, BYTE n, BYTE cur, BYTE ptzN, BYTE disp) {
        return Rs485RouteContext{k87r, pelcoModel, display, n, cur, ptzN, disp};
    };
    // Flag 0x200 drops the PELCO pair for the PTZ device. A hot point drops it for type 25 but not
    // for type 18.
    const Case cases[] = {
        {"K87R several channels, n 0", ctx(true, false, true, 0, 19, 0, 19), 0, false, {{"MASTER", "1"}}},
        {"K87R several channels, n 2, PELCO", ctx(true, false, true, 2, 18, 0, 18), 0, false,
         cat({{"CH", "1"}, {"MASTER", "0"}}, pelco)},
        {"K87R several channels, n 2, type 25",
         ctx(true, false, true, 2, 25, 0, 25),
         0,
         false,
         {{"CH", "1"}, {"MASTER", "0"}}},
        {"PTZ device, PELCO", ctx(false, true, false, 2, 18, 18, 19), 0, false,
         cat({{"CH", "2"}, {"MASTER", "0"}}, pelco)},
        {"PTZ device, slot without PELCO",
         ctx(false, true, false, 2, 18, 18, 19),
         0x200,
         false,
         {{"CH", "2"}, {"MASTER", "0"}}},
        {"PTZ device, K87R without several channels",
         ctx(false, false, false, 0, 8, 8, 19),
         0,
         false,
         {{"CH", "0"}, {"MASTER", "0"}}},
        {"display device of a K32R, type 25", ctx(false, true, true, 1, 25, 0, 25), 0, false,
         cat(cat({{"CH", "1"}}, pelco), {{"MASTER", "1"}})},
        {"display device of a K32R, type 25, hot point",
         ctx(false, true, true, 1, 25, 0, 25),
         0,
         true,
         {{"CH", "1"}, {"MASTER", "1"}}},
        {"display device of a K32R, type 18, hot point", ctx(false, true, true, 1, 18, 0, 18), 0, true,
         cat(cat({{"CH", "1"}}, pelco), {{"MASTER", "1"}})},
        {"display device of another model",
         ctx(false, false, true, 3, 18, 0, 18),
         0,
         false,
         {{"MASTER", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildRS485Route(c.ctx, c.flags, c.hotPoint), c.params);
    }
}

TEST(Rs485Body, SelectPtzBodies) {
    Rs485Body body;
    auto sel = [&](int n) {
        int len = BuildSelectPtzBody(n, body);
        return std::vector<BYTE>(body.begin(), body.begin() + len);
    };
    // Numbers 1 to 9 give 5 and the number plus 5, so 9 gives 0x0E. Numbers 10 to 16 give 6 and
    // the number minus 5, so 16 gives 0x0B. Outside 1 to 16 the length is 0.
    EXPECT_EQ(sel(1), (std::vector<BYTE>{2, 5, 6, 1, 50}));
    EXPECT_EQ(sel(9), (std::vector<BYTE>{2, 5, 0x0E, 1, 50}));
    EXPECT_EQ(sel(10), (std::vector<BYTE>{2, 6, 5, 1, 50}));
    EXPECT_EQ(sel(16), (std::vector<BYTE>{2, 6, 0x0B, 1, 50}));
    EXPECT_TRUE(sel(0).empty());
    EXPECT_TRUE(sel(17).empty());
}
