#pragma once

#include "platform/FileCodePage.h"

#include <QDialog>

#include <memory>

class FileLogSource;
class LogDocument;
class LogWatch;
class Notice;
class PlainTextBox;
class Platform;
class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class frmFind;

// The log viewer: the engine's log as it was when the window opened, and a one-line
// summary under it. The log is read in stretches as it is shown, and scanned once in the
// background for the summary. What is typed into the log's box is never saved. A log that can
// no longer be read as it was (cut short, or written anew in place) is read anew, text and
// summary together, and the window says so. On request, from the log's context menu, the
// window follows the log as it is written, or reads it again.
class frmViewLog : public QDialog
{
    Q_OBJECT

public:
    frmViewLog(const Platform& platform, const QString& logPath, QWidget* owner);

private:
    void createControls();
    void createLogCommands();
    LogDocument* openLog();
    LogDocument* adopt(std::unique_ptr<LogDocument> log, std::shared_ptr<FileLogSource> source);
    void readLogAnew(const QString& notice);
    void showAnew(LogDocument* log, const QString& notice);
    void follow(bool on);
    void takeInChanges();
    void showStatusLine(const QString& statusLine);
    frmFind* findDialog();

    const QString m_logPath;
    const FileCodePage m_codePage;
    std::shared_ptr<FileLogSource> m_source; // of the log shown; none while it cannot be read
    LogWatch* m_watch = nullptr;             // while following
    frmFind* m_find = nullptr;

    QGroupBox* Frame1 = nullptr;
    PlainTextBox* txtLogFileContent = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblLogFileStatus = nullptr;
    Notice* lblNotice = nullptr;
    QPushButton* btnClose = nullptr;
    QAction* actFollow = nullptr;
    QAction* actReadAgain = nullptr;
};
