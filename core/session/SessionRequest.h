// The opening of a request in the current session: the command with "Cookie"
// = the session id first (left out while there is no session id).
#pragma once

#include "core/net/CCGIRequest.h"

CCGIRequest SessionRequest(BYTE bCommandID);
