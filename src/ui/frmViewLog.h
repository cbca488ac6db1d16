#pragma once

#include <QDialog>
#include <QPointer>

class BlockTextEdit;
class LogLoader;
class Platform;
class QGroupBox;
class QLabel;
class QPushButton;

// The log viewer: the engine's log as it was when the window opened, and a one-line
// summary under it. What is typed into the log's box is never saved.
class frmViewLog : public QDialog
{
    Q_OBJECT

public:
    frmViewLog(const Platform& platform, const QString& logPath, QWidget* owner);
    ~frmViewLog() override;

private:
    void createControls();
    void startLoading(const Platform& platform, const QString& logPath, QObject* loaderOwner);
    void showLoadedLog();

    QPointer<LogLoader> m_loader;

    QGroupBox* Frame1 = nullptr;
    BlockTextEdit* txtLogFileContent = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblLogFileStatus = nullptr;
    QPushButton* btnClose = nullptr;
};
