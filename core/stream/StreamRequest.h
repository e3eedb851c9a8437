// The live stream's own request: one "/Getvideo.cgi" GET with the session
// cookie, sent on the receiver's connection. Its header lines go out exactly
// as the device has always received them (the Accept-Language line carries
// "/r/n" as four plain characters).
#pragma once

#include <string>

std::string BuildGetVideoRequest(const std::string& sessionId, const std::string& localAddress);
