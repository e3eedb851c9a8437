// APPLY and RESET DEFAULT of the search dialog: a set-IP or reset request
// naming the selected device by its MAC address, sent after the operator has
// given a device user name and password. They run on the interface thread and
// wait for the device's answer there.
#include "core/net/DeviceAddress.h"
#include "login/tools/discovery/CConfirmAuthorityDialog.h"
#include "login/tools/discovery/CSearchDeviceDialog.h"
#include "res/strings/MessageIds.h"
#include "services/discovery/DiscoverySettings.h"
#include "services/discovery/SendBroadCast.h"

#include "platform/MessageBox.h"
#include "platform/StringTable.h"

#include <QLineEdit>

namespace {

constexpr unsigned kBadAddressId = 8776;

struct StatusMessages {
    unsigned done, refused, notStatic, failed;
};
constexpr StatusMessages kSetIpMessages = {4005, 4081, 4102, 4004};
constexpr StatusMessages kResetMessages = {4062, 4081, 4102, 4061};

unsigned StatusMessage(const StatusMessages& m, BYTE status) {
    switch (status) {
    case 1:
        return m.done;
    case 0:
        return m.refused;
    case 2:
        return m.notStatic;
    default:
        return m.failed;
    }
}

} // namespace

bool CSearchDeviceDialog::AskAuthority(std::string& userName, std::string& password) {
    CConfirmAuthorityDialog prompt(this);
    if (prompt.DoModal() != platform::IDOK)
        return false;
    userName = prompt.m_strUserName.toStdString();
    password = prompt.m_strPassword.toStdString();
    if (userName.empty() || userName.size() > SEARCH_CREDENTIAL_MAX) {
        platform::ShowMessageId(IDS_USER_NAME_WRONG);
        return false;
    }
    if (password.empty() || password.size() > SEARCH_CREDENTIAL_MAX) {
        platform::ShowMessageId(IDS_PASSWORD_WRONG);
        return false;
    }
    return true;
}

// Sends the request and waits for the target device's answer: the answer
// socket is bound before the request goes out, and a datagram that is not a
// 76-byte answer from the target's MAC is ignored.
bool CSearchDeviceDialog::ExchangeNetworkRequest(BYTE command, const NetworkRequestFields& fields,
                                                 DWORD waitMs) {
    const SEARCH_PACKET request = BuildNetworkRequest(command, fields);
    CBlockingSocket socket;
    bool created = false;
    if (!OpenAnswerSocket(socket, created)) {
        socket.Cleanup();
        if (!created) {
            platform::ShowMessageId(IDS_CONNECT_ERROR);
            return false;
        }
        platform::ShowMessageId(IDS_CONNECT_ERROR);
        m_strChosenAddress = m_strIPAddress;
        return false;
    }
    SendBroadCast(request);
    SEARCH_PACKET answer;
    const AnswerWait got = WaitForAnswer(
        socket, waitMs, answer, [&request](const SEARCH_PACKET& p) { return p.bMAC == request.bMAC; });
    socket.Cleanup();
    const StatusMessages& messages = command == SEARCH_COMMAND_SET_IP ? kSetIpMessages : kResetMessages;
    switch (got) {
    case AnswerWait::Answer:
        platform::ShowMessageId(StatusMessage(messages, answer.bStatus));
        if (command == SEARCH_COMMAND_SET_IP)
            m_strChosenAddress = m_strIPAddress;
        return true;
    case AnswerWait::TimedOut:
        platform::ShowMessageId(IDS_SEND_COMMAND_TIMEOUT);
        break;
    case AnswerWait::ReceiveFailed:
        platform::ShowMessageId(IDS_RECEIVE_DATA_ERROR);
        break;
    default:
        platform::ShowMessageId(IDS_CONNECT_ERROR);
        break;
    }
    m_strChosenAddress = m_strIPAddress;
    return false;
}

// The selected device, when its network settings may be changed; otherwise
// the reason is shown and the answer is null.
const DEVICE_NODE* CSearchDeviceDialog::ChangeableDevice() const {
    const DEVICE_NODE* node = FindDevice(m_iSelectedKey);
    if (!node) {
        platform::ShowMessageId(IDS_ITEM_DATA_NOT_GOT);
        return nullptr;
    }
    if (!CanChangeNetwork(node->bDeviceType)) {
        platform::ShowMessageId(IDS_NETWORK_SETTING_NOT_MODIFIED);
        return nullptr;
    }
    return node;
}

// The request's address fields from the detail fields as last read.
void CSearchDeviceDialog::FillDetailFields(NetworkRequestFields& fields) const {
    fields.mac = m_strMAC.toStdString();
    fields.address = m_strIPAddress.toStdString();
    fields.netMask = m_strNetMask.toStdString();
    fields.gateway = m_strGateway.toStdString();
    fields.dnsServer = m_strDNSServer.toStdString();
    fields.webPort = WORD(m_dwWebPort);
}

void CSearchDeviceDialog::OnApply() {
    if (m_iSelectedKey < 0) {
        platform::ShowMessageId(IDS_SELECT_LIST_ITEM);
        return;
    }
    if (!UpdateData(true))
        return;
    const DEVICE_NODE* node = ChangeableDevice();
    if (!node)
        return;
    NetworkRequestFields fields;
    if (!AskAuthority(fields.userName, fields.password))
        return;
    // An address that is not four numbers 0..255 is refused before anything
    // is sent, instead of going out as zeros.
    const std::pair<const char*, const QString*> addresses[] = {{"Server IP", &m_strIPAddress},
                                                                {"Net Mask", &m_strNetMask},
                                                                {"Gateway", &m_strGateway},
                                                                {"DNS Server", &m_strDNSServer}};
    for (const auto& [name, text] : addresses)
        if (!netaddr::IsStrictDotted(text->toStdString())) {
            platform::ShowMessageText(std::string(name) + ": " + platform::LoadStringText(kBadAddressId));
            return;
        }
    if (m_strIPAddress.toStdString() == node->szIPAddress && m_strMAC.toStdString() == node->szMAC &&
        m_strGateway.toStdString() == node->szGateway && m_strDNSServer.toStdString() == node->szDNSServer &&
        m_strNetMask.toStdString() == node->szNetMask && m_dwWebPort == node->dwWebPort) {
        platform::ShowMessageId(IDS_NETWORK_SETTING_UNCHANGED);
        return;
    }
    m_fChosen = TRUE;
    FillDetailFields(fields);
    ExchangeNetworkRequest(SEARCH_COMMAND_SET_IP, fields, GetDiscoverySettings().setIpWaitMs);
}

void CSearchDeviceDialog::OnResetDefault() {
    if (m_iSelectedKey < 0) {
        platform::ShowMessageId(IDS_SELECT_LIST_ITEM);
        return;
    }
    const DEVICE_NODE* node = ChangeableDevice();
    if (!node)
        return;
    NetworkRequestFields fields;
    if (!AskAuthority(fields.userName, fields.password))
        return;
    m_fChosen = TRUE;
    // The values last read from the detail fields (at the selection or at
    // the last APPLY).
    FillDetailFields(fields);
    ExchangeNetworkRequest(SEARCH_COMMAND_RESET, fields, GetDiscoverySettings().resetWaitMs);
}
