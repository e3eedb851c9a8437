// The "Detection" page of the settings window (dialog 323): for every
// channel of a DVR the motion switch, the parameters LS, SS, TS and RE and
// the type of its alarm input; one channel at a time is edited in the
// Detection edit dialog, over the channel's live picture. Edits go straight
// into the system object's DVRLIVE and ALARM copies; APPLY sends them.
#pragma once

#include "settings/SettingsPage.h"
#include "settings/alarm/MotionArea.h"

class CDetectionEditDialog;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class DetectionPage : public CSettingsPage {
    Q_OBJECT
  public:
    DetectionPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(DetectionPageValues& v);

    QTreeWidget* m_listChannels = nullptr; // 1413
    QPushButton* m_btnEdit = nullptr;      // 1068
    BOOL m_fLiveChanged = FALSE;
    BOOL m_fAlarmChanged = FALSE;
    BYTE m_byDetect[16] = {};
    BYTE m_byLS[16] = {};
    BYTE m_bySS[16] = {};
    BYTE m_byTS[16] = {};
    BYTE m_byRE[16] = {};
    BYTE m_byAlarmType[16] = {};
    MotionArea m_byArea[16] = {};

    // The edit flow of a row ("Edit", or a double click when fromButton is false).
    void EditRow(int row, bool fromButton);

  protected:
    BOOL OnInitDialog() override;
    // Runs the edit dialog modally; a test may answer it instead.
    virtual int RunEditDialog(CDetectionEditDialog& dialog);

  private:
    void SetRowTexts(int row);
    void BringChannelOntoPicture(int row);
    bool m_fBuilt = false;
};

// The channel count of a DVR by product id (K87R 16, K85R 8, K83R 4; else 0).
int DetectionChannelCount(const std::string& productId);
