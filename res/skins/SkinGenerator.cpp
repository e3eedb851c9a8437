// Draws every skin bitmap into <program folder>/BMP. Usage: quennet_skingen <program folder>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

#include "res/skins/SkinEntry.h"
#include "res/skins/SkinPainter.h"

// Draws each entry of kSkinEntries with PaintSkin and saves it as a BMP at the entry's path under
// the folder given first, creating missing folders first. It returns 2 without a folder, 1 if any
// file failed to write, else 0.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    int failed = 0;
    for (const SkinEntry& e : kSkinEntries) {
        const QString path = root + "/" + QString::fromUtf8(e.path);
        QDir().mkpath(QFileInfo(path).path());
        if (!PaintSkin(e).save(path, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
