// Opening the log dialog of the connected model on a finished log reading:
// the General page calls this when its reading posted outcome 1.
#pragma once

#include "platform/WinTypes.h"

// CDvrServerLogDialog for the DVR family, CServerLogDialog for every other
// model, modal and without a parent window, on count entries of plogList.
// Returns the dialog's result.
int ShowServerLogDialog(const BYTE* plogList, int count);
