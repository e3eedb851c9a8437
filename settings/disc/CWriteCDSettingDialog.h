// The "Write CD Setting" dialog that the Network Backup page opens before a
// download when "Copy to CD" is on: the file to be written, its name on the
// disc, the writer, "Close Disc" and "Append Player ", or no disc writing
// for this download ("CANCEL WRITING CD").
#pragma once

#include "platform/WinTypes.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CWriteCDSettingDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CWriteCDSettingDialog(QWidget* parent = nullptr);

    // Before the dialog is shown: the backup file, the writer names, the
    // medium of the current writer and the expected size (handed to the disc
    // writer for its space check). FALSE without writers.
    BOOL Prepare(const std::string& localPath, const std::vector<std::string>& writerNames, int count,
                 int mediaKind, uint64_t expectedSize);

    BOOL CloseDisc() const { return m_fCloseDisc; }
    int ChosenWriter() const { return m_iChosenWriter; }
    BOOL AppendPlayer() const { return m_fAppendPlayer; }
    // The folder of the source file followed by the file name on the disc.
    std::string DiscName() const { return m_strFolder + m_strFileName; }
    const std::string& FileName() const { return m_strFileName; }
    const std::string& SourceFile() const { return m_strSourceFile; }
    int MediaKind() const { return m_iMediaKind; }

    QComboBox* WriterBox() const { return m_writers; }
    QLineEdit* FileNameEdit() const { return m_fileName; }
    QCheckBox* CloseDiscBox() const { return m_closeDisc; }
    QCheckBox* AppendPlayerBox() const { return m_appendPlayer; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelWritingButton() const { return m_cancelWriting; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void OnInitDialog();
    void ShowValues();
    void ReadValues();
    void OnCloseDisc();
    void OnAppendPlayer();
    void OnMediaKind(int kind);

    std::vector<std::string> m_writerNames;
    int m_iChosenWriter = 0;
    BOOL m_fCloseDisc = FALSE;
    BOOL m_fImportLastSession = FALSE;
    BOOL m_fAppendPlayer = FALSE;
    std::string m_strSourceFile;
    std::string m_strFileName;
    std::string m_strFolder;
    int m_iMediaKind = 1;
    bool m_initialised = false;

    QComboBox* m_writers = nullptr;
    QLineEdit* m_source = nullptr;
    QLineEdit* m_fileName = nullptr;
    QCheckBox* m_closeDisc = nullptr;
    QCheckBox* m_importLastSession = nullptr;
    QCheckBox* m_appendPlayer = nullptr;
    QRadioButton* m_cd = nullptr;
    QRadioButton* m_dvd = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelWriting = nullptr;
};

// The image recorder's file chooser: a save-file box that starts at
// "Image.iso" on the desktop. False when none was chosen.
bool AskImageFileWithDialog(std::string* path);
