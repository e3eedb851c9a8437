// The picture area of the playback window: the current picture scaled to fit
// (aspect kept) on black, or a line of text when there is no picture.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class CPictureView : public QWidget {
    Q_OBJECT
  public:
    explicit CPictureView(QWidget* parent = nullptr);
    void SetPicture(const QImage& image);
    void SetText(const QString& text);
    const QImage& Picture() const { return m_image; }
    const QString& Text() const { return m_text; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_image;
    QString m_text;
};
