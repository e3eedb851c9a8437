// The DVR's camera page ("DVR"): per channel the title, brightness, contrast,
// saturation, hue, covert flag and record switch, changed one channel at a
// time in the "Edit" dialog and written into sections DVRLIVE and DVRREC of
// the system object at once.
#pragma once

#include <QDialog>

#include <string>

#include "settings/SettingsPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

class CCameraEditDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CCameraEditDialog(QWidget* parent = nullptr);

    std::string m_strNo;
    int m_iBrightness = 0;
    int m_iContrast = 0;
    int m_iSaturation = 0;
    int m_iHue = 0;
    std::string m_strTitle;
    int m_iCovert = -1;
    int m_iRecord = -1;
    std::string m_strPresetTitle;

    int DoModal();
    QLineEdit* TitleBox() const { return m_pTitle; }
    QLineEdit* ValueBox(int i) const { return m_pValues[i & 3]; }

    static constexpr int kTitleMax = 6;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void TakeBoxes();
    void FillBoxes();
    void OnValueChange(int i);
    void OnTitleChange();
    void OnOK();

    QLabel* m_pNo = nullptr;
    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pValues[4] = {}; // BR, CT, ST, HUE
    QComboBox* m_pCovert = nullptr;
    QComboBox* m_pRecord = nullptr;
};

class CameraPage : public CSettingsPage {
    Q_OBJECT
  public:
    CameraPage();

    BOOL OnInitDialog() override;
    void GetValues(CameraPageValues& values);

    // "Edit" (1068) and a double-click on a row.
    void OnEdit();
    int RowCount() const { return m_nRows; }
    // The dialog's result for a row, as "OK" hands it back (tests drive this).
    void ApplyEdit(int row, const CCameraEditDialog& dlg);

    QTreeWidget* m_lcChannels = nullptr;
    char m_chTitle[16][6] = {};
    BYTE m_byBrightness[16] = {};
    BYTE m_byContrast[16] = {};
    BYTE m_bySaturation[16] = {};
    BYTE m_byHue[16] = {};
    BYTE m_byRecord[16] = {};
    BYTE m_byCovert[16] = {};
    BOOL m_fLiveChanged = FALSE;
    BOOL m_fRecChanged = FALSE;

  private:
    std::string TitleOf(int row) const;
    void SetRowTexts(int row);

    int m_nRows = 0;
};
