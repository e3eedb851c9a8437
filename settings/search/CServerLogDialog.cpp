/*
 * Adds the "CLEAR SERVER LOG" and "EXIT" buttons to the shared server-log dialog, for the Server
 * family with resource id 342.
 */
#include "settings/search/CServerLogDialog.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/net/CGICommandTable.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/search/DeviceRequest.h"

CServerLogDialog::CServerLogDialog(QWidget* parent)
    : CServerLogDialogBase(ServerLogFamily::Server, 342, parent) {
    auto* clear = new QPushButton("CLEAR SERVER LOG", this);
    clear->setObjectName("1068");
    auto* exit = new QPushButton("EXIT", this);
    exit->setObjectName("1069");
    // The clear button is made 16 pixels wider than its size hint.
    clear->setMinimumWidth(clear->sizeHint().width() + 16);
    // The base class's row starts with a stretch, so these buttons sit at its right end.
    ButtonRow()->addWidget(clear);
    ButtonRow()->addWidget(exit);
    connect(clear, &QPushButton::clicked, this, &CServerLogDialog::OnClearServerLog);
    connect(exit, &QPushButton::clicked, this, [this] { done(0); });
}

void CServerLogDialog::OnClearServerLog() {
    // Only a Yes answer goes on; a request that fails leaves the dialog open.
    if (platform::ShowMessageId(IDS_CLEAR_SERVER_LOG, platform::MB_YESNO | platform::MB_ICONERROR) != platform::IDYES)
        return;
    if (SendSessionRequest(SessionRequest(CGI_CLEARLOG)))
        done(0);
}
