/*
 * Checks that the skin list and the build's BMP files match the names the main window loads.
 * NamesTheCodeLoads walks every skin table the window draws from: four skin slots, the turbo
 * arrows, the icons and titles, the tool and channel button tables, and the key slots of every
 * device type. Names are collected into a set with backslashes turned into slashes. The first test
 * requires each name to be in kSkinEntries and present in the build folder with the exact case.
 * The second requires each listed entry to load as a BMP of its listed width and height.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mainwnd/ChannelButtonTable.h"
#include "mainwnd/MainWindowSkins.h"
#include "mainwnd/ToolButtonTable.h"
#include "mainwnd/remote/KeySlots.h"
#include "res/skins/SkinEntry.h"

namespace {

// Turns every backslash into a slash, so "BMP\\a.bmp" and "BMP/a.bmp" count as one name.
std::string Normal(std::string name) {
    for (auto& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// Every skin file name the main window's code loads.
std::set<std::string> NamesTheCodeLoads() {
    using namespace mainwnd_skins;
    std::set<std::string> names;
    // Empty names are skipped; the set drops duplicates shared by several tables.
    auto add = [&](const std::string& n) {
        if (!n.empty())
            names.insert(Normal(n));
    };
    for (int s = 0; s < 4; ++s) {
        add(kBackground[s]);
        add(kBackgroundEx[s]);
        for (const char* n : kPanel[s])
            add(n);
        for (const auto& t : kArrowTurbo[s]) {
            add(t.flat);
            add(t.focus);
        }
    }
    for (const auto& t : kZoomTurbo) {
        add(t.flat);
        add(t.focus);
    }
    for (const char* n : {kVgaStatusBar, kQvgaStatusBar, kOnlineIcon, kAlarmIcon})
        add(n);
    for (const auto& t : kTitle)
        for (const char* n : t)
            add(n);
    for (const char* n : kPower)
        add(n);
    for (const auto& row : g_ToolButtonTable)
        for (int i = 0; i < 6; ++i) {
            // Null entries are skipped before the call, because building a std::string from a null
            // pointer is undefined.
            if (row.lpszBitmap[i])
                add(row.lpszBitmap[i]);
            if (row.lpszBitmapNot[i])
                add(row.lpszBitmapNot[i]);
        }
    for (const auto& row : g_ChannelButtonsK87R)
        for (const char* n : {row.lpszEnable, row.lpszEnableOver, row.lpszDisable, row.lpszDisableOver})
            add(n);
    for (const auto& row : g_ServerChannelButtons)
        for (const char* n : {row.lpszEnable, row.lpszEnableOver, row.lpszDisable, row.lpszDisableOver})
            add(n);
    // Every type slot is walked, including types with no key names.
    for (int type = 0; type < kDeviceTypeSlots; ++type)
        for (int k = 0; k < kKeySlotCount; ++k)
            for (const auto& n : GetKeySlot(type, k).names)
                add(n);
    return names;
}

TEST(SkinFiles, EveryNameTheCodeLoadsIsListedAndDrawn) {
    const char* bin = QUENNET_BIN_DIR;
    std::set<std::string> listed;
    for (const SkinEntry& e : kSkinEntries)
        listed.insert(e.path);
    const auto names = NamesTheCodeLoads();
    // A floor on the count, so the test also fails if collection stops reaching the tables and the
    // loop below checks almost nothing.
    EXPECT_GT(names.size(), 150u);
    for (const std::string& name : names) {
        EXPECT_TRUE(listed.count(name)) << name << " is not in the skin list";
        // Exact case: the folder listing must hold the very name.
        const QFileInfo info(QString::fromUtf8(bin) + "/" + QString::fromStdString(name));
        // exists() alone passes on a case-insensitive file system. Requiring the directory listing
        // to hold the same file name catches a case mismatch.
        EXPECT_TRUE(info.exists() && info.dir().entryList().contains(info.fileName())) << name;
    }
}

TEST(SkinFiles, EveryListedFileHasItsSize) {
    const char* bin = QUENNET_BIN_DIR;
    for (const SkinEntry& e : kSkinEntries) {
        QImage image(QString::fromUtf8(bin) + "/" + QString::fromUtf8(e.path), "BMP");
        ASSERT_FALSE(image.isNull()) << e.path;
        EXPECT_EQ(image.size(), QSize(e.width, e.height)) << e.path;
    }
}

} // namespace
