// The DVR pages' key=value commands: who may use them, reading a reply, and
// the messages for a reply that does not hold what the page needs.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// The DVR family with firmware "1058" or newer (a version text that is not
// four characters long counts as newer).
bool HasDvrKeyValuePages();

// Sends a request of the command with "Cookie" (when a session is set), no
// body and 15-second time-outs, and returns TRUE with the reply text (at most
// 1024 bytes) on a status-200 reply.
BOOL ReadDvrKeyValueReply(BYTE command, std::string* reply);

// Shows textId with the keys joined in place of its "%s".
void ShowBadKeysMessage(unsigned textId, const std::vector<std::string>& keys);
