/*
 * Maps the stream's picture size, quality and bit rate onto list positions, and shows either the
 * quality list or the bit-rate list depending on the video type. OnInitDialog places both pairs on
 * the same spot and reads the image size, the video system and the video-setting record. It then
 * sets the opening positions through the three index helpers. ShowPair hides one pair and shows
 * the other, and OnVideoType repeats that each time a type is chosen. The code here only reads the
 * application object.
 */
#include "settings/system/CSetQuiloCmdPage.h"

#include "core/session/App_Struct.h"
#include "settings/pages/PageControls.h"

using namespace pagectl;

// NTSC and PAL heights give the same position because the list is built for one system. For
// example, 352 x 288 gives 1; any other size gives -1.
int VideoResolutionIndex(WORD width, WORD height) {
    if (width == 704 && (height == 480 || height == 576))
        return 0;
    if (width == 352 && (height == 240 || height == 288))
        return 1;
    if (width == 176 && (height == 112 || height == 144))
        return 2;
    return -1;
}

// 0 and anything above 100 give -1. For example, 60 gives 1 (Middle).
int VideoQualityIndex(int quality) {
    if (quality >= 1 && quality <= 49)
        return 0;
    if (quality >= 50 && quality <= 69)
        return 1;
    if (quality >= 70 && quality <= 100)
        return 2;
    return -1;
}

// The upper bounds 20, 33, 50, 67, 101 and 152 map to 512K..3M, and anything above 152 gives 6
// ("Local"). There is no lower bound, so zero gives 0. For example, 40 gives 2 (1M).
int VideoBitRateIndex(int rateCode) {
    if (rateCode <= 20)
        return 0;
    if (rateCode <= 33)
        return 1;
    if (rateCode <= 50)
        return 2;
    if (rateCode <= 67)
        return 3;
    if (rateCode <= 101)
        return 4;
    if (rateCode <= 152)
        return 5;
    return 6;
}

CSetQuiloCmdPage::CSetQuiloCmdPage() : CSettingsPage(306, "Video Setting") {}

BOOL CSetQuiloCmdPage::OnInitDialog() {
    const int h = 22;
    Label(this, QStringLiteral("Video Type :"), {40, 40, 110, h});
    m_pVideoType = Combo(this, 1196, {160, 40, 140, h}, {QStringLiteral("JPEG"), QStringLiteral("MPEG4")});
    Label(this, QStringLiteral("Resolution :"), {40, 80, 110, h});
    // A video mode of 1 selects the PAL sizes; any other value selects the NTSC sizes.
    const bool pal = g_lpApp->b_VideoMode.load() == 1;
    m_pResolution = Combo(this, 1195, {160, 80, 140, h},
                          pal ? QStringList{"704 x 576", "352 x 288", "176 x 144"}
                              : QStringList{"704 x 480", "352 x 240", "176 x 112"});
    // The quality pair and the bit-rate pair share one place.
    m_pQualityLabel = Label(this, QStringLiteral("Quality :"), {40, 120, 110, h});
    m_pQuality = Combo(this, 1197, {160, 120, 140, h},
                       {QStringLiteral("Low"), QStringLiteral("Middle"), QStringLiteral("High")});
    m_pBitRateLabel = Label(this, QStringLiteral("BitRate :"), {40, 120, 110, h});
    m_pBitRate = Combo(this, 1198, {160, 120, 140, h}, {"512K", "640K", "1M", "1.5M", "2M", "3M", "Local"});
    // The activated signal fires only on a user's choice, not on setCurrentIndex, so OnInitDialog
    // sets the first pair itself below.
    connect(m_pVideoType, &QComboBox::activated, this, [this] { OnVideoType(); });

    m_wImageWidth = g_lpApp->w_ImageWidth.load();
    m_wImageHeight = g_lpApp->w_ImageHeight.load();
    const VideoSetting_Struct& video = g_lpApp->m_VideoSetting;
    m_iResolution = VideoResolutionIndex(m_wImageWidth, m_wImageHeight);
    m_iQuality = VideoQualityIndex(video.bQuality);
    m_iBitRate = VideoBitRateIndex(video.wBitRate);
    // Type 0 is JPEG (position 0) and type 4 is MPEG4 (position 1). Any other type leaves
    // m_iVideoType at -1, so the list opens with no choice.
    if (video.bVideoType == 0) {
        m_iVideoType = 0;
        ShowPair(true);
    } else if (video.bVideoType == 4) {
        m_iVideoType = 1;
        ShowPair(false);
    } else {
        // As the template has them: the quality pair.
        ShowPair(true);
    }
    m_pVideoType->setCurrentIndex(m_iVideoType);
    m_pResolution->setCurrentIndex(m_iResolution);
    m_pQuality->setCurrentIndex(m_iQuality);
    m_pBitRate->setCurrentIndex(m_iBitRate);
    return TRUE;
}

void CSetQuiloCmdPage::ShowPair(bool quality) {
    Show({m_pQualityLabel, m_pQuality}, quality);
    Show({m_pBitRateLabel, m_pBitRate}, !quality);
}

bool CSetQuiloCmdPage::QualityShown() const {
    // This is true only when the quality list shows and the bit-rate list is hidden. Before
    // OnInitDialog the missing list makes it false.
    return m_pQuality && !m_pQuality->isHidden() && m_pBitRate->isHidden();
}

bool CSetQuiloCmdPage::BitRateShown() const {
    return m_pBitRate && !m_pBitRate->isHidden() && m_pQuality->isHidden();
}

void CSetQuiloCmdPage::OnVideoType() {
    // All four positions are taken from the lists, so the fields follow what is shown. A type of
    // -1 leaves the pairs as they are.
    m_iResolution = m_pResolution->currentIndex();
    m_iVideoType = m_pVideoType->currentIndex();
    m_iQuality = m_pQuality->currentIndex();
    m_iBitRate = m_pBitRate->currentIndex();
    if (m_iVideoType == 0)
        ShowPair(true);
    else if (m_iVideoType == 1)
        ShowPair(false);
}
