// Fetching a DVR's list of recorded events for one disk and list kind:
// "/GetSearchList.cgi" page by page (the newest first) until the maximum is
// reached or a page carries fewer than 10 records, with the settings
// window's progress bar following. Runs on the Search List page's worker.
#pragma once

#include <vector>

#include "platform/Sync.h"
#include "services/ProgressSender.h"
#include "services/search/SearchListRecord.h"

struct SearchListDownload_Struct {
    int iDiskNumber = 0;
    int iTypeCode = -1;                     // "TYPE" (8, 3, 15, 0, 1); -1 sends none
    unsigned uMaxListNumber = 0;            // 0..2048
    platform::Event* lpStopEvent = nullptr; // set = stop
    ProgressSender progress;
};

enum SearchListResult : int {
    SEARCHLIST_DONE = 0,
    SEARCHLIST_FAILED = 1,  // a request failed: "Send command to device is failed !!"
    SEARCHLIST_STOPPED = 2, // the window went away
    SEARCHLIST_CUT = 3,     // a reply ended before its announced length: the download stopped there,
                            // and the list holds the whole records that came
};

constexpr unsigned kSearchListShortPage = 10; // a page with fewer records ends the paging
constexpr uint32_t kSearchListLastPagePauseMs = 500;

// Appends to list (emptied first) at most uMaxListNumber records.
int DownloadSearchList(const SearchListDownload_Struct& download, std::vector<SEARCH_LIST_RECORD>& list);
