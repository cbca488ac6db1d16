#pragma once

#include "platform/FileCodePage.h"

#include <QDialog>

#include <memory>

class LogDocument;
class Notice;
class PlainTextBox;
class Platform;
class ProgramRun;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// What one run of the engine writes to its standard output and error, as it comes, and how the
// engine ended; where the engine has no console window of its own. The output is read from the
// file it goes to, so closing this window changes nothing for the engine.
class frmEngineOutput : public QDialog
{
    Q_OBJECT

public:
    frmEngineOutput(const Platform& platform, std::shared_ptr<ProgramRun> run, const QString& commandLine,
                    QWidget* owner);

private:
    void createControls(const QString& commandLine);
    void layOutControls();
    void followOutput();
    LogDocument* openOutput();
    void readOutputAnew();
    void showEnd();

    const std::shared_ptr<ProgramRun> m_run;
    const FileCodePage m_codePage;
    LogDocument* m_document = nullptr;
    QTimer* m_follow = nullptr;

    QGroupBox* FrameCommandLine = nullptr;
    QLineEdit* txtCommandLine = nullptr;
    QGroupBox* FrameOutput = nullptr;
    PlainTextBox* txtEngineOutput = nullptr;
    QLabel* lblEngineStatus = nullptr;
    Notice* lblNotice = nullptr;
    QPushButton* btnClose = nullptr;
};
