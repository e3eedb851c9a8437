#include "widgets/SkinImage.h"

#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"

#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <set>

namespace {

constexpr unsigned kMsgSkinFolderMissing = 4942; // "The skins folder %s is missing, ..."

// The skin folders already told missing in this run.
std::mutex g_reportedLock;
std::set<std::string> g_reported;

// After a skin file of a relative name did not load: when a folder on its way
// from the program folder is missing, the operator is told which, once a run
// (not once a bitmap). A missing or damaged file in a folder that is there
// stays quiet: the window shows the button without it.
void ReportMissingSkinFolder(const std::string& relativeName) {
    std::string rel = relativeName;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    for (size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
        const std::string folder = platform::ProgramFile(rel.substr(0, slash));
        if (QFileInfo(QString::fromStdString(folder)).isDir())
            continue;
        {
            std::lock_guard<std::mutex> lock(g_reportedLock);
            if (!g_reported.insert(folder).second)
                return;
        }
        platform::ShowMessageText(platform::FillText(kMsgSkinFolderMissing, {folder}));
        return;
    }
}

} // namespace

std::string SkinFilePath(const std::string& name) {
    std::string rel = name;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    if (!rel.empty() && rel.front() == '/')
        return rel;
    return platform::ProgramFile(rel);
}

QImage LoadSkinImage(const std::string& name) {
    if (name.empty())
        return {};
    QImage image;
    if (!image.load(QString::fromStdString(SkinFilePath(name)), "BMP")) {
        if (name.front() != '/')
            ReportMissingSkinFolder(name);
        return {};
    }
    return image;
}
