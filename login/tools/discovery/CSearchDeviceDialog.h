// Device discovery: the "SEARCH" dialog broadcasts one search datagram when
// it opens (and on SEARCH AGAIN) and lists every device that answers within
// the next seconds: address, MAC address, web port, kind, and whether it is
// the device last logged in to. Selecting a row shows the device's network
// settings; APPLY and RESET DEFAULT change them or reset the device without
// a login; OK hands the selected device's address and web port to the login
// window.
#pragma once

#include "services/discovery/SearchPacket.h"

#include "core/session/SyncHandles.h"
#include "platform/WindowMessage.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;

constexpr int IDD_SEARCH_DEVICE = 158;
constexpr int IDC_SEARCH_LIST = 1093;
constexpr int IDC_SEARCH_AGAIN = 1094;
constexpr int IDC_SEARCH_APPLY = 1095;
constexpr int IDC_SEARCH_IP = 1096;
constexpr int IDC_SEARCH_MAC = 1041;
constexpr int IDC_SEARCH_PORT = 1097;
constexpr int IDC_SEARCH_NETMASK = 1098;
constexpr int IDC_SEARCH_GATEWAY = 1099;
constexpr int IDC_SEARCH_DNS = 1100;
constexpr int IDC_SEARCH_RESET = 1101;
constexpr int SEARCH_CAPTION_TIMER_MS = 300;

// One answering device, in arrival order.
struct DEVICE_NODE {
    std::string szMAC;
    std::string szIPAddress;
    DWORD dwWebPort = 0;
    std::string szGateway;
    std::string szDNSServer;
    std::string szNetMask;
    BYTE bDeviceType = DEVICE_KIND_VIDEO_SERVER;
    int iKey = 0; // the number of devices listed before it
};

class CSearchDeviceDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CSearchDeviceDialog(QWidget* parent = nullptr);
    ~CSearchDeviceDialog() override;

    // OnInitDialog, then the modal loop; the caller then reads the result.
    int DoModal();
    bool OnInitDialog();

    // The result for the login window: the chosen flag and address; the
    // device's web port is m_dwWebPort.
    BOOL m_fChosen = FALSE;
    QString m_strChosenAddress;

    // The detail fields as last read from or written to the controls.
    QString m_strIPAddress, m_strMAC, m_strNetMask, m_strGateway, m_strDNSServer;
    DWORD m_dwWebPort = 0;
    // Controls to state (save) or state to controls; false when the web port
    // is outside 0..9999 (a message has been shown).
    bool UpdateData(bool saveAndValidate);

    void AddDevice(const SEARCH_PACKET& packet);
    const DEVICE_NODE* FindDevice(int key) const;
    const DEVICE_NODE* ChangeableDevice() const;
    void FillDetailFields(NetworkRequestFields& fields) const;
    int DeviceCount() const { return int(m_nodes.size()); }
    int SelectedKey() const { return m_iSelectedKey; }
    bool Searching() const { return m_fSearching; }

    // Commands.
    void OnSearchAgain();
    void OnApply();
    void OnResetDefault();
    void OnOK();

    QTreeWidget* List() const { return m_list; }
    QLineEdit* Field(int controlId) const;
    QPushButton* Button(int controlId) const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override; // no way out but OK

  private:
    void StartSearch();
    void StopSearchThread();
    static DWORD ReceiveThread(platform::WindowHandle window, const std::string& localAddress,
                               platform::Event& stop);
    void OnAnswer(const SEARCH_PACKET& packet);
    void OnSearchEnded(bool bindFailed);
    void OnCaptionTimer();
    void OnSelectionChanged();
    void SetSearchingState();
    void ShowNode(const DEVICE_NODE& node);
    // The set-IP and reset exchange: sends the request and shows the answer's
    // message; true when an answer arrived.
    bool ExchangeNetworkRequest(BYTE command, const NetworkRequestFields& fields, DWORD waitMs);
    bool AskAuthority(std::string& userName, std::string& password);

    QTreeWidget* m_list = nullptr;
    QLineEdit* m_editIP = nullptr;
    QLineEdit* m_editMAC = nullptr;
    QLineEdit* m_editPort = nullptr;
    QLineEdit* m_editNetMask = nullptr;
    QLineEdit* m_editGateway = nullptr;
    QLineEdit* m_editDNS = nullptr;
    QPushButton* m_btnAgain = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnReset = nullptr;
    QPushButton* m_btnOk = nullptr;

    std::vector<DEVICE_NODE> m_nodes;
    int m_iSelectedKey = -1;
    int m_nCaptionCounter = 0;
    QString m_strSearchWord, m_strStopWord;
    QTimer m_captionTimer;
    ThreadHandle m_hReceiveThread;
    DWORD m_dwReceiveThreadID = 0;
    bool m_fSearching = false;
    bool m_fInitialised = false;
    platform::WindowHandle m_hWnd = 0;
};
