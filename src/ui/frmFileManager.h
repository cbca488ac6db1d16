#pragma once

#include <QDialog>

#include <optional>

class Form1;
class FolderTree;
class Platform;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The file and folder chooser. The main window sets ChooserMode and opens it; the mode
// decides its layout, file pattern and start folder when it is created, and what OK
// does. It is modeless, and opening it again while it is open only changes the mode.
class frmFileManager : public QDialog
{
    Q_OBJECT

public:
    frmFileManager(Form1& main, Platform& platform);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct ModeLayout;
    static std::optional<ModeLayout> layoutOf(const QString& mode);

    void createControls();
    void setUp();
    void layOutFor(const QString& mode, const ModeLayout& layout);
    void fillDrives();
    void selectDrive(const QString& name);

    void Drive1Change();
    void Dir1Change();
    void File1Click();
    void txtFileNameChange();
    void cmdOKClick();

    bool chooseCompiler(const QString& chosen, const QString& file);
    bool chooseInputFile(const QString& chosen, const QString& file);
    void closeAfterOk(const std::optional<QString>& status = std::nullopt);

    QString selectedFile() const;
    QString selectedDrive() const;
    void listFiles();

    Form1& m_main;
    Platform& m_platform;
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
