// The "Video Setting" page: video type, picture size and picture quality
// (JPEG) or bit rate (MPEG4) of the stream. The settings window never adds
// it; it is kept so that its lists and rules are there for a later use.
#pragma once

#include "settings/SettingsPage.h"

class QComboBox;
class QLabel;

class CSetQuiloCmdPage : public CSettingsPage {
    Q_OBJECT
  public:
    CSetQuiloCmdPage();

    BOOL OnInitDialog() override;

    int m_iResolution = -1;
    int m_iVideoType = -1;
    int m_iQuality = -1;
    int m_iBitRate = -1;
    WORD m_wImageWidth = 0;
    WORD m_wImageHeight = 0;

    // Which pair shows: the quality list (JPEG) or the bit-rate list (MPEG4).
    bool QualityShown() const;
    bool BitRateShown() const;

  private:
    void OnVideoType();
    void ShowPair(bool quality);

    QComboBox* m_pResolution = nullptr;
    QComboBox* m_pVideoType = nullptr;
    QComboBox* m_pQuality = nullptr;
    QComboBox* m_pBitRate = nullptr;
    QLabel* m_pQualityLabel = nullptr;
    QLabel* m_pBitRateLabel = nullptr;
};

// The list positions the page opens with, from the picture size, the video
// system (1 PAL) and the video-setting record; -1 selects nothing.
int VideoResolutionIndex(WORD width, WORD height);
int VideoQualityIndex(int quality);
int VideoBitRateIndex(int rateCode);
