// The small about box: the program's name and version and one OK button.
#pragma once

#include <QDialog>

class CAboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};
