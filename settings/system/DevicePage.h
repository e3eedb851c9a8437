// The DVR's "Device" page: the devices on its RS485 bus, one row a channel,
// each with its kind, ID, protocol and baud rate (section RS485), changed in
// the "Edit" dialog.
#pragma once

#include <QDialog>

#include <string>

#include "settings/SettingsPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

class CDeviceEditDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CDeviceEditDialog(QWidget* parent = nullptr);

    int m_iKind = -1;
    int m_iProtocol = -1;
    int m_iRate = -1;
    int m_iID = 0;
    std::string m_strNo;

    int DoModal();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnOK();

    QLabel* m_pNo = nullptr;
    QComboBox* m_pKind = nullptr;
    QLineEdit* m_pID = nullptr;
    QComboBox* m_pProtocol = nullptr;
    QComboBox* m_pRate = nullptr;
};

class DevicePage : public CSettingsPage {
    Q_OBJECT
  public:
    DevicePage();

    BOOL OnInitDialog() override;
    void GetValues(DevicePageValues& values);

    // "Edit" (1119) and a double-click on a row.
    void OnEdit();
    void OnDoubleClick();
    // The rows shown: 16, 8 or 4 by model.
    int RowCount() const { return m_nRows; }

    QTreeWidget* m_lcDevices = nullptr;
    BYTE m_byKind[16] = {};
    BYTE m_byID[16] = {};
    BYTE m_byProtocol[16] = {};
    int32_t m_iBaud[16] = {};
    BOOL m_fChanged = FALSE;

  private:
    void EditRow(int row);
    void SetRowTexts(int row);

    int m_nRows = 0;
};

// Position 0..6 of a baud rate in the RATE list (2400 .. 115200), or -1.
int BaudRatePosition(int32_t baudRate);
