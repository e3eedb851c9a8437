// "Playback Search": asks a DVR to play its recordings back from a date and
// time on a disk ("TIME SEARCH"), or from an event of a kind on a channel and
// disk at or after a date and time ("EVENT SEARCH"), with "/SearchPlayBack.cgi".
// The main window runs it modally without a parent from its key panel.
#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

class QComboBox;
class QDateEdit;
class QTimeEdit;

// What one playback search sends, in the order the device reads it.
struct PlaybackSearchRequest_Struct {
    bool fEventSearch = false;
    int iChannelIndex = -1;  // 0 for channel 1
    bool fAlarmEvent = true; // eventType 0 (ALARM), else 1 (MOTION)
    int iYear = 0;           // years since 2000
    int iMonth = 1, iDay = 1, iHour = 0, iMinute = 0, iSecond = 0;
    std::string strHddNum; // disk number, "ALL", or empty
};
// The parameters after the cookie.
std::vector<std::pair<std::string, std::string>>
PlaybackSearchParameters(const PlaybackSearchRequest_Struct& r);
// "hddNum" of a disk name: its disk number, "ALL" for "ALL", empty for any other text.
std::string PlaybackDiskValue(const std::string& diskName);
// Channels of the DVR models (K83R 4, K85R 8, K87R 16), 0 for any other model.
int PlaybackChannelCount(const std::string& productId);

class CPlaybackSearchDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CPlaybackSearchDialog(QWidget* parent = nullptr);

    BOOL OnInitDialog();
    void OnSelchangeSearchType();
    void OnOK();
    // Sends "/SearchPlayBack.cgi"; TRUE on a status-200 reply.
    BOOL SendSearchPlayBack(const PlaybackSearchRequest_Struct& request);

    QComboBox* SearchTypeCombo() const { return m_pSearchTypeCombo; }
    QComboBox* DiskCombo() const { return m_pDiskCombo; }
    QComboBox* ChannelCombo() const { return m_pChannelCombo; }
    QComboBox* EventTypeCombo() const { return m_pEventTypeCombo; }
    QDateEdit* DatePicker() const { return m_pDatePicker; }
    QTimeEdit* TimePicker() const { return m_pTimePicker; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    BOOL FillDiskList();
    BOOL FillChannelList();

    QComboBox* m_pSearchTypeCombo = nullptr;
    QComboBox* m_pDiskCombo = nullptr;
    QComboBox* m_pChannelCombo = nullptr;
    QComboBox* m_pEventTypeCombo = nullptr;
    QDateEdit* m_pDatePicker = nullptr;
    QTimeEdit* m_pTimePicker = nullptr;
    std::array<BYTE, 32> m_byDiskMap{};
    unsigned m_uDiskListFailure = 0; // why no disk list came (a message id); 0 when one did
    bool m_fInitialised = false;
};
