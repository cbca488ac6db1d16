#pragma once

#include "platform/FileCodePage.h"

#include <QDialog>

class LogDocument;
class Notice;
class PlainTextBox;
class Platform;
class QGroupBox;
class QLabel;
class QPushButton;
class frmFind;

// The log viewer: the engine's log as it was when the window opened, and a one-line
// summary under it. The log is read in stretches as it is shown, and scanned once in the
// background for the summary. What is typed into the log's box is never saved. A log that can
// no longer be read as it was (cut short, or written anew in place) is read anew, text and
// summary together, and the window says so.
class frmViewLog : public QDialog
{
    Q_OBJECT

public:
    frmViewLog(const Platform& platform, const QString& logPath, QWidget* owner);

private:
    void createControls();
    LogDocument* openLog();
    void readLogAnew();
    void showStatusLine(const QString& statusLine);
    frmFind* findDialog();

    const QString m_logPath;
    const FileCodePage m_codePage;
    frmFind* m_find = nullptr;

    QGroupBox* Frame1 = nullptr;
    PlainTextBox* txtLogFileContent = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblLogFileStatus = nullptr;
    Notice* lblNotice = nullptr;
    QPushButton* btnClose = nullptr;
};
