// The "General" page: firmware version and MAC address of the device, the
// client's turbo repeat step, the device title and, on the two-channel server
// with newer firmware, the names of its two channels; and the device's event
// log ("Server Log").
#pragma once

#include <string>

#include "platform/WindowMessage.h"
#include "services/search/ServerLogFetch.h"
#include "settings/SettingsPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ToolBoxPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    ToolBoxPropertyPage();
    ~ToolBoxPropertyPage() override;

    BOOL OnInitDialog() override;
    void OnDestroyPage() override;

    // "Server Log" (1068): starts the reading of the device's event log, or
    // cancels a running one.
    void OnServerLog();
    bool IsFetching() const { return m_bFetchState == 1; }

    void GetValues(GeneralPageValues& values);
    void StoreLocalOptions(SettingsLocalOptions& options) override;

    std::string m_strFirmwareVersion = "0.8.0.0";
    int m_iTurboIndex = -1;
    std::string m_strMACAddress;
    int m_iMaxLogList = 300;
    std::string m_strTitle;
    std::string m_strCH1Name;
    std::string m_strCH2Name;

    // Title and channel-name limits (bytes of the device's fields in use).
    static constexpr size_t kTitleMax = 8;
    static constexpr size_t kNameMax = 3;

  protected:
    bool event(QEvent* event) override;

    QPushButton* m_pServerLog = nullptr;
    QLabel* m_pMaxLogLabel = nullptr;
    QLineEdit* m_pMaxLog = nullptr;

  private:
    void OnMaxLogChange();
    void UpdateData(BOOL fSaveAndValidate);

    void EndFetch();
    void CancelFetch();

    bool m_fTitleEdited = false;
    BYTE m_bFetchState = 2; // 2 idle, 1 fetching
    CServerLogReader m_logReader;
    platform::WindowHandle m_hWnd = 0;
    QComboBox* m_pTurbo = nullptr;
    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pCH1 = nullptr;
    QLineEdit* m_pCH2 = nullptr;
};
