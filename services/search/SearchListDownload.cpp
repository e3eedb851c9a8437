/*
 * Downloads one disk's search list by repeated requests: the first asks for the newest page and
 * each later one for the page before it. Records are appended until the cap is met or a page is
 * short; the download also stops when a request fails, a reply is cut or the stop event is set.
 * The progress callback is shown at the start and hidden on every return.
 */
#include "services/search/SearchListDownload.h"

#include <algorithm>
#include <string>

#include "core/config/TraceLog.h"
#include "core/net/CGICommandTable.h"
#include "services/search/DeviceRequest.h"

int DownloadSearchList(const SearchListDownload_Struct& d, std::vector<SEARCH_LIST_RECORD>& list) {
    auto progress = [&d](int command, int value) {
        if (d.progress)
            d.progress(command, value);
    };
    auto stopped = [&d] { return d.lpStopEvent && d.lpStopEvent->IsSet(); };
    // The caller's limit is capped at 2048 records.
    const size_t maximum = std::min<size_t>(d.uMaxListNumber, kMaxSearchListNumber);
    list.clear();
    progress(PROGRESS_SHOW, 0);
    progress(PROGRESS_TOTAL, int(maximum));
    bool first = true;
    while (list.size() < maximum) {
        if (stopped()) {
            progress(PROGRESS_HIDE, 0);
            return SEARCHLIST_STOPPED;
        }
        CCGIRequest request = SessionRequest(CGI_GETSEARCHLIST);
        request.AddParameter("STATE", first ? "LAST" : "PREV");
        request.AddParameter("HDD", d.iDiskNumber);
        if (d.iTypeCode >= 0)
            request.AddParameter("TYPE", d.iTypeCode);
        first = false;
        BYTE reply[kSearchListReplyBuffer];
        DWORD length = sizeof reply;
        const SessionReply sent = SendSessionRequestForReply(request, reply, &length);
        if (sent == SessionReply::Failed) {
            progress(PROGRESS_HIDE, 0);
            // A failure seen after the stop event was set counts as a stop, so the window does not
            // report an error for its own cancellation.
            return stopped() ? SEARCHLIST_STOPPED : SEARCHLIST_FAILED;
        }
        const SearchListPage page = ParseSearchListReply(reply, std::min<size_t>(length, sizeof reply));
        if (page.fClaimsMore) {
            // The length < 4 guard keeps the unsigned subtraction of the header size from
            // wrapping.
            const std::string line = "CEventPage::DownloadList : a reply claims " +
                                     std::to_string(page.wBuffeSize) + " record bytes and holds " +
                                     std::to_string(length < 4 ? 0 : length - 4);
            WriteTraceLog(line.c_str());
        }
        for (const SEARCH_LIST_RECORD& r : page.records) {
            // Records past the maximum are dropped, so the last page may be only partly taken.
            if (list.size() >= maximum)
                break;
            list.push_back(r);
        }
        // A cut page that already filled the list is not reported as cut; the loop then ends on
        // its size check.
        if (sent == SessionReply::Cut && list.size() < maximum) {
            // The page ended early: its whole records stay, but the list is
            // not the device's whole list, and the page is no sign of its end.
            progress(PROGRESS_HIDE, 0);
            return stopped() ? SEARCHLIST_STOPPED : SEARCHLIST_CUT;
        }
        // A reply that claims no record bytes leaves the progress bar where it was.
        if (page.wBuffeSize != 0)
            progress(PROGRESS_POSITION, int(list.size()));
        // A page of 7 records, for example, is taken as the oldest page: the loop pauses for
        // kSearchListLastPagePauseMs with the stop event passed along, then returns DONE.
        if (page.records.size() < kSearchListShortPage) {
            platform::SleepOrStop(d.lpStopEvent, kSearchListLastPagePauseMs);
            break;
        }
    }
    progress(PROGRESS_HIDE, 0);
    return SEARCHLIST_DONE;
}
