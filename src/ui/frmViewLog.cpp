#include "ui/frmViewLog.h"

#include "engine/LogSummary.h"
#include "logview/LogSource.h"
#include "logview/LogWatch.h"
#include "platform/Platform.h"
#include "ui/Notice.h"
#include "ui/Placement.h"
#include "ui/PlainTextBox.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"
#include "ui/frmFind.h"

#include <QAction>
#include <QPushButton>
#include <QShortcut>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString ChangedNotice = u"The log file changed after this window opened it: what you see has been read again."_s;

} // namespace

frmViewLog::frmViewLog(const Platform& platform, const QString& logPath, QWidget* owner)
    : QDialog(owner), m_logPath(logPath), m_codePage(platform.codePage())
{
    SetUpSecondaryWindow(*this, u"frmViewLog"_s, u"View Log File"_s, {10395, 7275});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    createControls();
    createLogCommands();
    txtLogFileContent->setDocument(openLog());
}

void frmViewLog::createControls()
{
    Frame1 = placeCaptioned<QGroupBox>(this, u"Frame1"_s, u"Log File Contents"_s, TwipsRect(120, 120, 10215, 5895));
    txtLogFileContent = place<PlainTextBox>(Frame1, u"txtLogFileContent"_s, TwipsRect(120, 240, 9975, 5535));
    txtLogFileContent->setAccessibleName(Frame1->title());

    Frame2 = placeCaptioned<QGroupBox>(this, u"Frame2"_s, u"Log File Status"_s, TwipsRect(120, 6120, 10215, 615));
    lblLogFileStatus = place<QLabel>(Frame2, u"lblLogFileStatus"_s, TwipsRect(120, 240, 7575, 255));
    lblLogFileStatus->setTextFormat(Qt::PlainText);

    lblNotice = place<Notice>(this, u"lblNotice"_s, TwipsRect(120, 6840, 8880, 375));
    btnClose = placeCaptioned<QPushButton>(this, u"btnClose"_s, u"Close"_s, TwipsRect(9120, 6840, 1215, 375));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    SetFocusOrder({btnClose, txtLogFileContent});
    btnClose->setFocus();

    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this,
            [this] { findDialog()->showForSelection(); });
    frmFind::TakeFindAgainKeys(this, [this](bool up) { findDialog()->findAgain(up); });
}

// The log's context menu offers them after its own commands; F5 works wherever the window has the focus.
void frmViewLog::createLogCommands()
{
    actFollow = new QAction(tr("&Follow the Log"), this);
    actFollow->setObjectName(u"actFollow"_s);
    actFollow->setCheckable(true);
    connect(actFollow, &QAction::toggled, this, &frmViewLog::follow);
    actReadAgain = new QAction(tr("&Read the Log Again"), this);
    actReadAgain->setObjectName(u"actReadAgain"_s);
    actReadAgain->setShortcut(Qt::Key_F5);
    connect(actReadAgain, &QAction::triggered, this, [this] { readLogAnew(tr("The log file has been read again.")); });
    txtLogFileContent->addActions({actFollow, actReadAgain});
}

namespace {

// The log, or nothing when it cannot be read or holds no text.
std::unique_ptr<LogDocument> OpenedLog(const std::shared_ptr<FileLogSource>& source, const FileCodePage& codePage)
{
    if (!source || source->currentSize().value_or(0) == 0)
        return nullptr;
    auto document = std::make_unique<LogDocument>(source, codePage, LogEnd::MayGrow);
    if (document->size() <= document->codec().textStart()) // a byte-order mark and nothing else
        return nullptr;
    return document;
}

} // namespace

LogDocument* frmViewLog::openLog()
{
    std::shared_ptr<FileLogSource> source = FileLogSource::open(m_logPath);
    return adopt(OpenedLog(source, m_codePage), source);
}

// The log is read where it is shown; its status line comes once the scan has been through it.
// A log that cannot be read, or holds no text, shows so at once.
LogDocument* frmViewLog::adopt(std::unique_ptr<LogDocument> log, std::shared_ptr<FileLogSource> source)
{
    if (!log) {
        m_source.reset();
        showStatusLine(LogStatusLine({}));
        return new LogDocument(UnreadableLogText, this);
    }
    m_source = std::move(source);
    log->setParent(this);
    connect(log.get(), &LogDocument::scanned, this,
            [this, shown = log.get()] { showStatusLine(StatusLineOf(*shown->facts())); });
    connect(log.get(), &LogDocument::lost, this, [this] { readLogAnew(ChangedNotice); });
    return log.release();
}

void frmViewLog::readLogAnew(const QString& notice)
{
    showAnew(openLog(), notice);
}

// The status line of the log as it was goes with it.
void frmViewLog::showAnew(LogDocument* log, const QString& notice)
{
    LogDocument* const old = txtLogFileContent->document();
    if (!log->facts())
        showStatusLine(QString());
    txtLogFileContent->showAnew(log);
    old->deleteLater();
    lblNotice->announce(notice);
}

// While following, the log is looked at whenever it may have changed, and at once.
void frmViewLog::follow(bool on)
{
    delete std::exchange(m_watch, nullptr);
    if (on) {
        m_watch = new LogWatch(m_logPath, this);
        connect(m_watch, &LogWatch::changed, this, &frmViewLog::takeInChanges);
        takeInChanges();
    }
    lblNotice->announce(on ? tr("Following the log: what is written to it is shown as it comes.")
                           : tr("No longer following the log: what you see stays as it is."));
}

// What was written since is taken in. A log replaced by another, or one that can be read now
// where none could, is read anew; a log deleted stays shown until one is there again.
void frmViewLog::takeInChanges()
{
    if (!m_source) {
        std::shared_ptr<FileLogSource> source = FileLogSource::open(m_logPath);
        if (std::unique_ptr<LogDocument> log = OpenedLog(source, m_codePage))
            showAnew(adopt(std::move(log), std::move(source)), ChangedNotice);
        return;
    }
    switch (m_source->placeAt(m_logPath)) {
    case FileLogSource::Place::Same:
        txtLogFileContent->document()->takeInAppended();
        break;
    case FileLogSource::Place::Other:
        readLogAnew(ChangedNotice);
        break;
    case FileLogSource::Place::Missing:
        break;
    }
}

// The status line is also what screen readers hear for the label.
void frmViewLog::showStatusLine(const QString& statusLine)
{
    lblLogFileStatus->setText(statusLine);
    lblLogFileStatus->setAccessibleName(statusLine);
}

frmFind* frmViewLog::findDialog()
{
    if (!m_find)
        m_find = new frmFind(txtLogFileContent, this);
    return m_find;
}
