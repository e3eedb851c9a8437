// A CGI request under construction: the command's path, then its parameters,
// the first joined by "?" and the others by "&", each name "=" value.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

class CCGIRequest {
  public:
    explicit CCGIRequest(BYTE bCommandID);

    // Appends name=value. A name or value holding a control byte, a space, "&"
    // or "#" would change what the device reads: it is refused (FALSE, nothing
    // appended) and the request is marked refused.
    BOOL AddParameter(std::string_view name, std::string_view value);
    BOOL AddParameter(std::string_view name, int value);
    // Appends "Cookie" = the session id; nothing while there is no session.
    BOOL AddSessionCookie(std::string_view sessionId);
    // Back to the bare path of the command; clears the refusal.
    BOOL Reset();

    DWORD GetLength() const { return DWORD(m_strURL.size()); }
    const char* GetBuffer() const { return m_strURL.c_str(); }
    const std::string& URL() const { return m_strURL; }
    BYTE CommandID() const { return m_bCommandID; }
    WORD ParamCount() const { return m_wParamCount; }
    // FALSE when the command id is outside the table or a parameter was refused.
    bool IsValid() const { return m_fValid; }

    // TRUE when the text may go on the wire as a name or value.
    static bool IsSafeParameterText(std::string_view text);

  private:
    std::string m_strURL;
    WORD m_wParamCount = 0;
    BYTE m_bCommandID = 0;
    bool m_fValid = true;
};
