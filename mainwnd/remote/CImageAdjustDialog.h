// The image-adjust dialog: sliders and number boxes for the brightness,
// contrast and hue of the device's picture. Apply sends "/SetColor.cgi" and
// keeps the dialog open; its OK button and its close button only close it.
#pragma once

#include "mainwnd/remote/DeviceKeyLayout.h"
#include "mainwnd/remote/ImageAdjustValues.h"
#include "widgets/CVtxButton.h"

#include <QDialog>
#include <QImage>

class QLineEdit;
class QSlider;

class CImageAdjustDialog : public QDialog {
    Q_OBJECT
  public:
    // model: how the device's values are shown (ColourModelOf).
    CImageAdjustDialog(QWidget* parent, ColourModel model);
    ~CImageAdjustDialog() override;

    // Set by the opener before the run: the device's BRI, CON and HUE.
    int m_iBrightness = 0;
    int m_iContrast = 0;
    int m_iHue = 0;
    int m_iSliderPos[4] = {};
    int m_iEditValue[4] = {};

    // Builds the window; TRUE when every piece was made (a missing skin image
    // leaves that piece empty and the dialog still works).
    BOOL OnInitDialog();
    // Apply: sends the shown values; message 4064 when the request fails.
    void OnOK();
    // The OK button, the close button and Esc.
    void OnCancel();
    // Default: the model's default values (shown only; nothing is sent).
    void OnDefault();

    QSlider* Slider(int row) const { return m_slider[row]; }
    QLineEdit* Edit(int row) const { return m_edit[row]; }
    CVtxButton& ApplyButton() { return m_btnApply; }
    CVtxButton& OkButton() { return m_btnOK; }
    CVtxButton& DefaultButton() { return m_btnDefault; }
    CVtxButton& CloseButton() { return m_btnClose; }

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void SetRow(int row, int value); // slider and edit, without feedback
    void OnSliderChanged(int row, int value);
    void OnEditChanged(int row, const QString& text);

    ColourModel m_model;
    bool m_fInitialised = false;
    CVtxButton m_btnApply;
    CVtxButton m_btnOK;
    CVtxButton m_btnDefault;
    CVtxButton m_btnClose;
    QImage m_Skin[9];
    KeyRect m_rcSkin[10];
    CVtxButton m_btnLabel[4];
    QSlider* m_slider[4] = {};
    QLineEdit* m_edit[4] = {};
};
