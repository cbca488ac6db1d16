#pragma once

#include <QDialog>

#include <optional>

class FolderTree;
class Platform;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the user chose with OK.
struct ChooserResult
{
    QString ChooserMode; // the job OK was pressed for
    QString folder;      // the folder open in the folder list, not one only highlighted
    QString file;        // the name of the file selected in the file list; empty when none is
    QString path;        // folder and file, joined as the host joins them
    QString fileName;    // the text of the name box
};

// The file and folder chooser. It is opened for a job, ChooserMode ("InputFile", "OutputFolder",
// "HHCLocation", "LoadFile" or "SaveFile"), at a start path: the job decides its layout, file
// pattern, drive and folder when it is created. OK gives back what was chosen; the owner acts on
// it and closes the chooser once the choice is taken. It is modeless, and opening it again while
// it is open only changes the job.
class frmFileManager : public QDialog
{
    Q_OBJECT

public:
    frmFileManager(QWidget* owner, Platform& platform, const QString& mode, const QString& startPath);

    const QString& chooserMode() const { return ChooserMode; }
    // OK and a click on a file follow the new job; the layout, the pattern and the folder stay.
    void setChooserMode(const QString& mode) { ChooserMode = mode; }

Q_SIGNALS:
    void chosen(const ChooserResult& result);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct ModeLayout;
    static std::optional<ModeLayout> layoutOf(const QString& mode);

    void createControls();
    void setUp(const QString& startPath);
    void layOutFor(const ModeLayout& layout);
    void fillDrives();
    void selectDrive(const QString& name);

    void Drive1Change();
    void Dir1Change();
    void File1Click();
    void txtFileNameChange();
    void cmdOKClick();

    QString selectedFile() const;
    QString selectedDrive() const;
    void listFiles();

    Platform& m_platform;
    QString ChooserMode;
    QStringList m_patterns{QStringLiteral("*")};
    bool m_programs = false; // the file list also shows the files the host may execute

    FolderTree* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QComboBox* Drive1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
