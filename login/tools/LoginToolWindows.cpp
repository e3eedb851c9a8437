/*
 * Holds the bodies of the Address, Search and Copy tools. Each one builds its window on the stack
 * and runs it modally. Only when the window reports a choice does it write the result into the
 * login window's public fields.
 */
#include "login/tools/LoginToolWindows.h"

#include "login/LoginDialog.h"
#include "login/tools/addressbook/CAddressBookDialog.h"
#include "login/tools/copy/CCopyProgramDialog.h"
#include "login/tools/discovery/CSearchDeviceDialog.h"

#include "core/session/SessionGlobals.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "widgets/CDlgGetPath.h"

#include <QDir>

void RunAddressBook(LoginDialog& window) {
    CAddressBookDialog book;
    if (book.DoModal() != ADDRESS_BOOK_CHOSEN)
        return;
    window.m_strUser = book.m_strChosenUser;
    window.m_strIPAddress = book.m_strChosenAddress;
    window.m_strPort = QString::number(book.m_iChosenPort);
}

void RunDeviceSearch(LoginDialog& window) {
    CSearchDeviceDialog search(&window);
    search.DoModal();
    if (!search.m_fChosen)
        return;
    // The web port is cut to 16 bits, so the port field and the server target both receive the
    // same number.
    const WORD port = WORD(search.m_dwWebPort);
    window.m_strPort = QString::number(port);
    window.m_strIPAddress = search.m_strChosenAddress;
    SetServerTarget(search.m_strChosenAddress.toStdString(), port);
}

void RunCopyProgram(LoginDialog& window) {
    CDlgGetPath picker(&window);
    picker.SetPath(QDir::homePath());
    if (picker.DoModal() != platform::IDOK)
        return;
    const QString dest = picker.GetPath();
    // The BMP subfolder is made before the copy window opens; the copy itself then adds BMP/LOGIN
    // below it.
    QDir().mkpath(dest + "/BMP");
    CCopyProgramDialog copy(&window, QString::fromStdString(platform::GetProgramFolder()), dest);
    copy.DoModal();
}
