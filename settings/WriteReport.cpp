/*
 * Sorts the pages whose writes failed into three lists by outcome and renders them as one message.
 * Add files a page under its kind at most once and ignores taken writes. Text builds one paragraph
 * per non-empty kind, in the order refused, unconfirmed, not sent, with a blank line between
 * paragraphs. Clear empties all three lists.
 */
#include "settings/WriteReport.h"

#include <algorithm>

#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"

namespace {

// Joins the names with ", ": {"Alarm", "Network"} gives "Alarm, Network".
std::string PageList(const std::vector<std::string>& pages) {
    std::string out;
    for (const std::string& page : pages)
        out += (out.empty() ? "" : ", ") + page;
    return out;
}

// One page names it in the sentence; several are listed.
std::string Paragraph(const std::vector<std::string>& pages, unsigned onePage, unsigned severalPages) {
    if (pages.empty())
        return {};
    return platform::FillText(pages.size() == 1 ? onePage : severalPages, {PageList(pages)});
}

} // namespace

void WriteReport::Add(WriteOutcome outcome, const std::string& page) {
    std::vector<std::string>* pages = nullptr;
    switch (outcome) {
    case WriteOutcome::Taken:
        return;
    case WriteOutcome::Refused:
        pages = &m_refused;
        break;
    case WriteOutcome::Unconfirmed:
        pages = &m_unconfirmed;
        break;
    case WriteOutcome::NotSent:
        pages = &m_notSent;
        break;
    }
    // A page that reports the same outcome several times is still listed once for that kind.
    if (std::find(pages->begin(), pages->end(), page) == pages->end())
        pages->push_back(page);
}

std::string WriteReport::Text() const {
    std::string text;
    for (const std::string& paragraph :
         {Paragraph(m_refused, IDS_PAGE_CHANGES_REFUSED, IDS_PAGES_CHANGES_REFUSED),
          Paragraph(m_unconfirmed, IDS_PAGE_CHANGES_UNCONFIRMED, IDS_PAGES_CHANGES_UNCONFIRMED),
          Paragraph(m_notSent, IDS_PAGE_CHANGES_NOT_SENT, IDS_PAGES_CHANGES_NOT_SENT)})
        if (!paragraph.empty())
            text += (text.empty() ? "" : "\n\n") + paragraph;
    return text;
}

void WriteReport::Clear() {
    m_refused.clear();
    m_unconfirmed.clear();
    m_notSent.clear();
}
