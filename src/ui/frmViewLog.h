#pragma once

#include <QDialog>

class FileCodePage;
class PlainTextBox;
class Platform;
class QGroupBox;
class QLabel;
class QPushButton;
class frmFind;

// The log viewer: the engine's log as it was when the window opened, and a one-line
// summary under it. The log is read in stretches as it is shown, and scanned once in the
// background for the summary. What is typed into the log's box is never saved.
class frmViewLog : public QDialog
{
    Q_OBJECT

public:
    frmViewLog(const Platform& platform, const QString& logPath, QWidget* owner);

private:
    void createControls();
    void openLog(const QString& logPath, const FileCodePage& codePage);
    void showStatusLine(const QString& statusLine);
    frmFind* findDialog();

    frmFind* m_find = nullptr;

    QGroupBox* Frame1 = nullptr;
    PlainTextBox* txtLogFileContent = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblLogFileStatus = nullptr;
    QPushButton* btnClose = nullptr;
};
