#include "widgets/SkinImage.h"

#include "platform/Paths.h"

#include <algorithm>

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
    if (!image.load(QString::fromStdString(SkinFilePath(name)), "BMP"))
        return {};
    return image;
}
