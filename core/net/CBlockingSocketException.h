// The one exception type of the socket layer: it names the operation that
// failed ("Create", "Connect", "Send timeout", ...). Thrown by value; catch it
// by const reference.
#pragma once

#include "platform/WinTypes.h"

#include <exception>
#include <string>

class CBlockingSocketException : public std::exception {
  public:
    explicit CBlockingSocketException(std::string strMessage, int nError = 0)
        : m_strMessage(std::move(strMessage)), m_nError(nError) {}

    const char* what() const noexcept override { return m_strMessage.c_str(); }
    // Kept for callers that ask for a message text: writes nothing; read
    // m_strMessage instead.
    BOOL GetErrorMessage(char* /*lpszError*/, UINT /*nMaxError*/, UINT* /*pnHelpContext*/ = nullptr) const {
        return TRUE;
    }

    // The failed operation's name, exactly as the socket class throws it.
    std::string m_strMessage;
    // errno of the failed call (0 for a time-out), for debug traces only.
    int m_nError;
};
