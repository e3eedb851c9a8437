#include "settings/search/CutReplyText.h"

#include <QLabel>
#include <QPalette>

#include "platform/StringTable.h"

// Only the first "%d" is replaced, and text without one is returned as it is; for example, count 7
// turns "%d" into "7".
std::string CutReplyText(unsigned textId, int count) {
    std::string text = platform::LoadStringText(textId);
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(count));
    return text;
}

QLabel* NewCutNotice(QWidget* parent) {
    auto* notice = new QLabel(parent);
    notice->setObjectName("cutNotice");
    notice->setWordWrap(true);
    QPalette palette = notice->palette();
    // The dark red is set through the palette's WindowText role, which is the role a QLabel uses
    // for its text.
    palette.setColor(QPalette::WindowText, QColor(176, 0, 0));
    notice->setPalette(palette);
    notice->hide();
    return notice;
}

void ShowCutNotice(QLabel* notice, bool cut, unsigned textId, int count) {
    if (!notice)
        return;
    // The text is set only when cut; when not cut, the notice is just hidden and keeps its old
    // text.
    if (cut)
        notice->setText(QString::fromStdString(CutReplyText(textId, count)));
    notice->setVisible(cut);
}
