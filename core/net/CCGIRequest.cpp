/*
 * Builds a command's URL step by step. The constructor calls Reset, which starts from the table
 * path of the command id; each accepted AddParameter then appends one pair, and the pair count
 * decides between "?" and "&". A refused pair leaves the URL unchanged but clears the valid flag
 * until the next Reset.
 */
#include "core/net/CCGIRequest.h"

#include "core/net/CGICommandTable.h"

CCGIRequest::CCGIRequest(BYTE bCommandID) : m_bCommandID(bCommandID) {
    Reset();
}

// Bytes are read as unsigned, so bytes 0x80 and above pass. An empty text is accepted.
bool CCGIRequest::IsSafeParameterText(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '&' || c == '#')
            return false;
    return true;
}

BOOL CCGIRequest::AddParameter(std::string_view name, std::string_view value) {
    if (!IsSafeParameterText(name) || !IsSafeParameterText(value)) {
        m_fValid = false;
        return FALSE;
    }
    m_strURL += m_wParamCount == 0 ? '?' : '&';
    m_strURL.append(name);
    m_strURL += '=';
    m_strURL.append(value);
    ++m_wParamCount;
    return TRUE;
}

BOOL CCGIRequest::AddParameter(std::string_view name, int value) {
    return AddParameter(name, std::to_string(value));
}

BOOL CCGIRequest::AddSessionCookie(std::string_view sessionId) {
    return sessionId.empty() ? TRUE : AddParameter("Cookie", sessionId);
}

BOOL CCGIRequest::Reset() {
    const char* path = CGICommandPath(m_bCommandID);
    m_strURL = path ? path : "";
    m_wParamCount = 0;
    m_fValid = path != nullptr;
    return TRUE;
}
