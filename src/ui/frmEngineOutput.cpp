#include "ui/frmEngineOutput.h"

#include "engine/EngineRunner.h"
#include "logview/LogSource.h"
#include "platform/Platform.h"
#include "platform/ProgramRun.h"
#include "ui/Notice.h"
#include "ui/Placement.h"
#include "ui/PlainTextBox.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// How often the output file is looked at for what the engine has written since.
constexpr int FollowMilliseconds = 100;
constexpr QSize WindowSize(10395, 7275); // twips, as large as the log viewer
constexpr int Gap = 120;                 // twips between the frames and around them

// A frame whose one control fills it, inset as the program's frames inset theirs: the frame's own
// margins keep its caption and border clear, the layout's make up the rest.
void fillFrame(QGroupBox* frame, QWidget* control)
{
    const QMargins inset(Twips(120), Twips(240), Twips(120), Twips(120));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(inset - frame->contentsMargins());
    layout->addWidget(control);
}

// Output as a console shows it, in characters of one width, at the size of the dialog font.
QFont consoleFont(const QFont& dialogFont)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(dialogFont.pointSizeF());
    return font;
}

} // namespace

frmEngineOutput::frmEngineOutput(const Platform& platform, std::shared_ptr<ProgramRun> run, const QString& commandLine,
                                 QWidget* owner)
    : QDialog(owner), m_run(std::move(run)), m_codePage(platform.codePage())
{
    SetUpSecondaryWindow(*this, u"frmEngineOutput"_s, u"Engine Output"_s, WindowSize);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setMinimumSize(Twips(WindowSize.width() / 2), Twips(WindowSize.height() / 2));
    createControls(commandLine);
    followOutput();
}

void frmEngineOutput::createControls(const QString& commandLine)
{
    FrameCommandLine = placeCaptioned<QGroupBox>(this, u"FrameCommandLine"_s, u"Command Line"_s, {});
    txtCommandLine = place<QLineEdit>(FrameCommandLine, u"txtCommandLine"_s, {});
    txtCommandLine->setReadOnly(true);
    txtCommandLine->setText(commandLine);
    txtCommandLine->setCursorPosition(0); // the program's name in view
    txtCommandLine->setAccessibleName(FrameCommandLine->title());
    fillFrame(FrameCommandLine, txtCommandLine);

    FrameOutput = placeCaptioned<QGroupBox>(this, u"FrameOutput"_s, u"Output"_s, {});
    txtEngineOutput = place<PlainTextBox>(FrameOutput, u"txtEngineOutput"_s, {});
    txtEngineOutput->setReadOnly(true);
    txtEngineOutput->setFont(consoleFont(font()));
    txtEngineOutput->setAccessibleName(FrameOutput->title());
    fillFrame(FrameOutput, txtEngineOutput);

    lblEngineStatus = place<QLabel>(this, u"lblEngineStatus"_s, {});
    lblEngineStatus->setTextFormat(Qt::PlainText);
    lblNotice = place<Notice>(this, u"lblNotice"_s, {});
    btnClose = placeCaptioned<QPushButton>(this, u"btnClose"_s, u"Close"_s, {});
    btnClose->setFixedSize(Twips(1215), Twips(375));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    layOutControls();
    SetFocusOrder({btnClose, txtEngineOutput, txtCommandLine});
    btnClose->setFocus();
}

// The frames take the window's width, the output its height; the status line and Close go below.
void frmEngineOutput::layOutControls()
{
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblEngineStatus, 1);
    bottom->addWidget(lblNotice, 2);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Twips(Gap), Twips(Gap), Twips(Gap), Twips(Gap));
    layout->setSpacing(Twips(Gap));
    layout->addWidget(FrameCommandLine);
    layout->addWidget(FrameOutput, 1);
    layout->addLayout(bottom);
}

// The output is read where it is shown, and taken in as it grows until the engine has ended.
void frmEngineOutput::followOutput()
{
    m_document = openOutput();
    txtEngineOutput->setDocument(m_document);
    m_follow = new QTimer(this);
    connect(m_follow, &QTimer::timeout, this, [this] { m_document->takeInAppended(); });
    m_follow->start(FollowMilliseconds);
    connect(m_run.get(), &ProgramRun::ended, this, &frmEngineOutput::showEnd);
    showEnd();
}

LogDocument* frmEngineOutput::openOutput()
{
    const std::shared_ptr<FileLogSource> source = FileLogSource::open(m_run->outputPath());
    if (!source)
        return new LogDocument(u"<unable to read the output of the engine>"_s, this);
    auto* document = new LogDocument(source, m_codePage, m_run->end() ? LogEnd::Final : LogEnd::MayGrow, this);
    connect(document, &LogDocument::lost, this, &frmEngineOutput::readOutputAnew);
    return document;
}

// The output was cut short or written anew in place: what it holds now is shown instead.
void frmEngineOutput::readOutputAnew()
{
    LogDocument* const old = std::exchange(m_document, openOutput());
    txtEngineOutput->showAnew(m_document);
    old->deleteLater();
    lblNotice->announce(u"The output file changed under this window: what you see has been read again."_s);
}

// The status line is also what screen readers hear for the label.
void frmEngineOutput::showEnd()
{
    const QString status = EngineStatusLine(m_run->end());
    lblEngineStatus->setText(status);
    lblEngineStatus->setAccessibleName(status);
    if (!m_run->end())
        return;
    m_follow->stop();
    m_document->takeInAppended(LogEnd::Final); // all the engine wrote before it ended
}
