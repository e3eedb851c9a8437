// Opening the log dialog of the connected model on a finished log reading:
// the General page calls this when its reading posted outcome 1, or outcome 8
// (a reply ended early) with entries to show.
#pragma once

#include "platform/WinTypes.h"

// CDvrServerLogDialog for the DVR family, CServerLogDialog for every other
// model, modal and without a parent window, on count entries of plogList;
// fReplyCut: the dialog says that these are only the entries that came.
// Returns the dialog's result.
int ShowServerLogDialog(const BYTE* plogList, int count, bool fReplyCut = false);
