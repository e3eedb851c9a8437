// The stored form of an alarm recipient in the SMTP section and back.
#pragma once

#include <string>
#include <string_view>

// Mode 0: an address into its stored form: the part before its first "@"
// (when the "@" is not its first character), " <", the address and ">";
// otherwise "<", the address and ">". Mode 1: a stored form back into the
// address, the text between its first "<" and its last ">"; a text without
// both (written by other means) comes back as it stands. Any other mode
// returns the text unchanged.
std::string FormatMailAddress(std::string_view text, int mode);
