#include "ui/frmViewLog.h"

#include "engine/LogSummary.h"
#include "logview/LogSource.h"
#include "platform/Platform.h"
#include "ui/Notice.h"
#include "ui/Placement.h"
#include "ui/PlainTextBox.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"
#include "ui/frmFind.h"

#include <QPushButton>
#include <QShortcut>

#include <memory>

using namespace Qt::StringLiterals;

frmViewLog::frmViewLog(const Platform& platform, const QString& logPath, QWidget* owner)
    : QDialog(owner), m_logPath(logPath), m_codePage(platform.codePage())
{
    SetUpSecondaryWindow(*this, u"frmViewLog"_s, u"View Log File"_s, {10395, 7275});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    createControls();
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

namespace {

// The log, owned by parent, or nothing when it cannot be read or holds no text.
LogDocument* OpenedLog(const QString& logPath, const FileCodePage& codePage, QObject* parent)
{
    const std::shared_ptr<FileLogSource> source = FileLogSource::open(logPath);
    if (!source || source->currentSize().value_or(0) == 0)
        return nullptr;
    auto document = std::make_unique<LogDocument>(source, codePage, LogEnd::MayGrow);
    if (document->size() <= document->codec().textStart()) // a byte-order mark and nothing else
        return nullptr;
    document->setParent(parent);
    return document.release();
}

} // namespace

// The log is read where it is shown; its status line comes once the scan has been through it.
// A log that cannot be read, or holds no text, shows so at once.
LogDocument* frmViewLog::openLog()
{
    if (LogDocument* log = OpenedLog(m_logPath, m_codePage, this)) {
        connect(log, &LogDocument::scanned, this, [this, log] { showStatusLine(StatusLineOf(*log->facts())); });
        connect(log, &LogDocument::lost, this, &frmViewLog::readLogAnew);
        return log;
    }
    showStatusLine(LogStatusLine({}));
    return new LogDocument(UnreadableLogText, this);
}

// The status line of the log as it was goes with it.
void frmViewLog::readLogAnew()
{
    LogDocument* const old = txtLogFileContent->document();
    showStatusLine(QString());
    txtLogFileContent->showAnew(openLog());
    old->deleteLater();
    lblNotice->announce(u"The log file changed after this window opened it: what you see has been read again."_s);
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
