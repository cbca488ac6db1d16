/*
 * Qt Test suite that drives the log viewer through the main form. Each test writes Project1.log
 * into a fresh temporary folder, clicks btnViewLogfile on Form1, then reads the frmViewLog
 * dialog's text box, status label and notice label. init builds a new FakePlatform, form and
 * folder for every test, and cleanup destroys the form before the folder. The helpers write or
 * rename-replace the log and compare what the viewer shows with the file as the platform's code
 * page decodes it. BurstingEngine runs a separate engine process that extends the log one burst
 * per request, for the tests that follow a growing log.
 */
#include "TestFiles.h"
#include "engine/LogSummary.h"
#include "logview/LogWatch.h"
#include "platform/FakePlatform.h"
#include "ui/Form1.h"
#include "ui/PlainTextBox.h"
#include "ui/frmViewLog.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

class ViewLogTest : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;
    // Held in a unique_ptr so cleanup can destroy the form, and every viewer dialog parented to
    // it, before the folder goes; openViewer finds viewers as the form's children.
    std::unique_ptr<Form1> m_form;
    // A new folder per test; it and everything in it are removed when the pointer is reset in
    // cleanup.
    std::unique_ptr<QTemporaryDir> m_output;

    // Searches the whole subtree below parent for a child of that type and name. qFatal aborts the
    // entire run rather than failing one test, so only ask for controls a passing viewer must
    // have; use findChild directly where a control may legitimately be absent. The QWidget default
    // lets callers check geometry and names without naming the class.
    template <typename Widget = QWidget> Widget* control(QWidget* parent, const QString& name) const
    {
        auto* widget = parent->findChild<Widget*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Every test writes and checks the log at this one path; BurstingEngine is started with this
    // folder and project Project1 so its log lands here too.
    QString logPath() const { return m_output->filePath(u"Project1.log"_s); }
    void writeLog(const QByteArray& bytes) const;
    std::optional<QString> replaceLog(const QByteArray& bytes) const;
    QDialog* openViewer();
    bool isLoaded(QDialog* viewer) const;
    QString shownText(QDialog* viewer) const;
    QString statusLine(QDialog* viewer) const;
    QString noticeOf(QDialog* viewer) const;
    // typed is text the test inserted at the start of the box; it is expected in front of the
    // file's text but must not affect the status line.
    bool showsTheLogAsWritten(QDialog* viewer, const QString& typed = {}) const;

private Q_SLOTS:
    // QtTest calls init before and cleanup after each test slot; each _data slot supplies the rows
    // that QFETCH reads in the test of the same name.
    void init();
    void cleanup();
    void viewerShowsTheLogAndItsSummary_data();
    void viewerShowsTheLogAndItsSummary();
    void emptyOrUnreadableLogSaysItCannotBeRead_data();
    void emptyOrUnreadableLogSaysItCannotBeRead();
    void largeLogArrivesWhole();
    void aFolderInPlaceOfTheLogCannotBeRead();
    void closingMidLoadIsSafe_data();
    void closingMidLoadIsSafe();
    void reopeningWhileOpenReadsNothingNew();
    void aLogChangedUnderTheViewerIsShownAsOneVersion_data();
    void aLogChangedUnderTheViewerIsShownAsOneVersion();
    void logIsTakenFromTheCurrentTexts();
    void closeAndTheCloseBoxDiscardTheViewer_data();
    void closeAndTheCloseBoxDiscardTheViewer();
    void typingIntoTheLogIsNeverSaved();
    void windowIsLaidOutInTwipsAndNamesItsControls();
    void screenReadersReadTheLogAndItsStatusLine();
    void ctrlFOpensFindAndF3FindsAgain();
    void followingShowsTheLogAsTheEngineWritesIt_data();
    void followingShowsTheLogAsTheEngineWritesIt();
    void withoutFollowingTheViewerKeepsItsSnapshotUntilF5();
    void followingReadsALogWrittenAnewAnew_data();
    void followingReadsALogWrittenAnewAnew();
    void followingEndsWhenTurnedOffOrClosed_data();
    void followingEndsWhenTurnedOffOrClosed();
};

namespace {

// Pure ASCII with CRLF breaks and no break after the marker, so QString::fromLatin1 of it equals
// any code page's decoding and its character count equals its byte count.
const QByteArray ThreeLineLog =
    "Start\r\nDocumentation generation took 42 seconds.\r\nDOCUMENTATION GENERATION COMPLETE";

// A log of about size bytes in the engine's manner, ending with a completed run.
QByteArray largeLog(qsizetype size)
{
    // The line is 75 bytes. For 8 MiB (8,388,608) that gives 111,848 whole lines (8,388,600 bytes)
    // plus the two trailer lines, so the result is near size, not exactly it. All ASCII, so
    // characters equal bytes.
    const QByteArray line = "2024-05-01 12:00:00 [INFO] Documenting module Module1.bas (12 procedures)\r\n";
    return line.repeated(size / line.size()) + "Documentation generation took 9 minutes.\r\n"
                                               "DOCUMENTATION GENERATION COMPLETE\r\n";
}

// The stand-in engine writing the log in bursts, one each time it is asked; its log is there,
// empty, once it has started.
class BurstingEngine
{
public:
    // Total bursts the follow test requests, four while the view stays at the end and the last two
    // after the user moves away.
    static constexpr int Bursts = 6;

    // Copies the system environment, adds STANDIN_BURSTS, and runs the STANDIN_ENGINE program with
    // the output folder and project name. It counts as started only if the process starts within
    // 30 seconds and then prints its first answer line, which is what makes the empty log exist
    // before any test opens the viewer.
    explicit BurstingEngine(const QString& folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"STANDIN_BURSTS"_s, u"1"_s);
        m_engine.setProcessEnvironment(environment);
        m_engine.start(QStringLiteral(STANDIN_ENGINE), {u"--o="_s + folder, u"--project=Project1"_s});
        m_started = m_engine.waitForStarted(30000) && waitForAnswer();
    }
    // Closes the engine's standard input, where burst requests arrive, then gives it 30 seconds to
    // exit before killing it, so no process outlives the test that made it.
    ~BurstingEngine()
    {
        m_engine.closeWriteChannel();
        if (!m_engine.waitForFinished(30000))
            m_engine.kill();
    }
    bool isStarted() const { return m_started; }
    // One newline on standard input requests a burst; waiting for the answer line means the burst
    // is in the file when this returns true. False means no answer within 30 seconds.
    bool writeBurst()
    {
        m_engine.write("\n");
        return waitForAnswer();
    }

private:
    bool waitForAnswer()
    {
        // Data may arrive in pieces, so keep waiting until a whole line is buffered; the line's
        // content is read and discarded.
        while (!m_engine.canReadLine()) {
            if (!m_engine.waitForReadyRead(30000))
                return false;
        }
        m_engine.readLine();
        return true;
    }

    QProcess m_engine;
    bool m_started = false;
};

// Opens the log's context menu from the keyboard and picks an item by its access key: Shift+F10,
// or the menu key, which the window system hands over as a context menu event from the keyboard.
// The menu's items.
QStringList pickFromContextMenu(PlainTextBox* box, bool menuKey, char accessKey)
{
    // Filled by the timer callback while the menu is open; each entry is the action's text, plus a
    // tab and its shortcut when it has one, e.g. "&Read the Log Again\tF5".
    QStringList items;
    QTimer pick;
    // Polling every 10 ms lets the pick happen while the menu is open, even if opening it does not
    // return until the menu closes. Ticks before the popup exists do nothing; the first tick that
    // finds it stops the timer, records the items and presses the access key, which triggers that
    // item and closes the menu.
    QObject::connect(&pick, &QTimer::timeout, box, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        pick.stop();
        for (const QAction* action : menu->actions())
            items.append(action->text() +
                         (action->shortcut().isEmpty() ? u""_s : u"\t"_s + action->shortcut().toString()));
        QTest::keyClick(menu, accessKey);
    });
    pick.start(10);
    if (menuKey) {
        // A keyboard-reason event at the box's top-left corner in global coordinates, as the
        // window system delivers the menu key.
        QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(), box->mapToGlobal(QPoint()));
        QApplication::sendEvent(box, &fromKeyboard);
    } else {
        QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    }
    return items;
}

} // namespace

void ViewLogTest::init()
{
    // Everything is rebuilt per test, and assigning a new FakePlatform clears the files, messages
    // and written files a previous test left behind.
    m_output = std::make_unique<QTemporaryDir>();
    m_platform = FakePlatform();
    m_form = std::make_unique<Form1>(m_platform, u"C:\\Tools\\Doc"_s);
    // The output folder is set in the settings before showSettings and refresh, so the form's
    // texts point at the temporary folder when the viewer is opened.
    m_form->settings().txtOutputFolder = m_output->path();
    m_form->showSettings();
    m_form->refresh();
    m_form->show();
    // Clicks only reach a window that has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void ViewLogTest::cleanup()
{
    // Form first: its viewers and their watchers are destroyed with it, so nothing still holds the
    // log when the folder is deleted.
    m_form.reset();
    m_output.reset();
}

// WriteOnly truncates, so this rewrites the existing file in place, keeping its identity. A
// failing QVERIFY here only returns from this helper; the calling test carries on.
void ViewLogTest::writeLog(const QByteArray& bytes) const
{
    QFile file(logPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// As many programs write a file: a new one, renamed over the old. The system's reason when the
// host refuses it.
std::optional<QString> ViewLogTest::replaceLog(const QByteArray& bytes) const
{
    // The sibling file is complete and closed before the rename, so the log changes in one step
    // from the old content to the new.
    const QString newer = logPath() + u".new"_s;
    QFile file(newer);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return file.errorString();
    file.close();
    std::error_code error;
    // Wide strings keep non-ASCII paths intact on Windows; the error_code overload reports failure
    // instead of throwing.
    std::filesystem::rename(newer.toStdWString(), logPath().toStdWString(), error);
    return error ? std::optional(QString::fromLocal8Bit(error.message())) : std::nullopt;
}

QDialog* ViewLogTest::openViewer()
{
    // When a viewer is already open the click brings back that same dialog, so this can return an
    // existing one; null if none was created.
    QTest::mouseClick(control<QPushButton>(m_form.get(), u"btnViewLogfile"_s), Qt::LeftButton);
    return m_form->findChild<QDialog*>(u"frmViewLog"_s);
}

// Loaded once the scan has given the status line.
bool ViewLogTest::isLoaded(QDialog* viewer) const
{
    // Relies on the status label staying empty until a load has finished and set it.
    return !statusLine(viewer).isEmpty();
}

QString ViewLogTest::shownText(QDialog* viewer) const
{
    // The whole document, including anything the user typed into it, not only what came from the
    // file.
    const LogDocument* document = control<PlainTextBox>(viewer, u"txtLogFileContent"_s)->document();
    return document->text(0, document->size());
}

QString ViewLogTest::statusLine(QDialog* viewer) const
{
    return control<QLabel>(viewer, u"lblLogFileStatus"_s)->text();
}

QString ViewLogTest::noticeOf(QDialog* viewer) const
{
    const auto* notice = control<QLabel>(viewer, u"lblNotice"_s);
    // A hidden notice counts as none, so text left on a hidden label does not count.
    return notice->isVisible() ? notice->text() : QString();
}

// The text and status line of the log as it is now, but for a character not yet written whole,
// after what was typed at its start.
bool ViewLogTest::showsTheLogAsWritten(QDialog* viewer, const QString& typed) const
{
    // Reads the file afresh and drops a trailing partial UTF-8 sequence before decoding, because
    // the viewer shows a character only once all its bytes are there; the status line is then
    // worked out from that same text.
    const QByteArray bytes = contentOf(logPath());
    const QString text =
        m_platform.codePage().decode(bytes.first(bytes.size() - FileCodePage::unfinishedUtf8Tail(bytes)));
    return shownText(viewer) == typed + text && statusLine(viewer) == LogStatusLine(text);
}

void ViewLogTest::viewerShowsTheLogAndItsSummary_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("status");

    // Duration and completion are found independently: a duration without the marker gives No, the
    // marker without a duration gives Unknown for the time, and the marker counts without a
    // trailing line break.
    QTest::addRow("completed") << ThreeLineLog
                               << u"Time Taken: 42 seconds       Documentation Process Completed?: Yes"_s;
    QTest::addRow("still running") << "Start\r\nDocumentation generation took 42 seconds.\r\n"_ba
                                   << u"Time Taken: Unknown       Documentation Process Completed?: No"_s;
    QTest::addRow("completed, no duration") << "Start\r\nDOCUMENTATION GENERATION COMPLETE\r\n"_ba
                                            << u"Time Taken: Unknown       Documentation Process Completed?: Yes"_s;
    // The duration is taken as written up to the period, tags and all, so "took <i>1</i> minute."
    // yields "<i>1</i> minute".
    QTest::addRow("markup is shown as it stands") << "<b>Documentation generation took <i>1</i> minute.</b>\n"
                                                     "DOCUMENTATION GENERATION COMPLETE\n"_ba
                                                  << u"Time Taken: <i>1</i> minute       "
                                                     u"Documentation Process Completed?: Yes"_s;
    // A byte that is not valid UTF-8 makes the text go through the platform's legacy code page;
    // the test compares against that decoding rather than fixed text.
    QTest::addRow("a byte that starts no character: the legacy code page") << "\xc3\r\n"_ba
                                                                           << u"Time Taken: Unknown       "
                                                                              u"Documentation Process Completed?: No"_s;
}

void ViewLogTest::viewerShowsTheLogAndItsSummary()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, status);
    writeLog(log);
    QDialog* viewer = openViewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QTRY_VERIFY(isLoaded(viewer));
    QCOMPARE(shownText(viewer), m_platform.codePage().decode(log));
    QCOMPARE(statusLine(viewer), status);
    // Plain text, so a duration holding markup shows its tags instead of being rendered.
    QCOMPARE(control<QLabel>(viewer, u"lblLogFileStatus"_s)->textFormat(), Qt::PlainText);
}

void ViewLogTest::emptyOrUnreadableLogSaysItCannotBeRead_data()
{
    // An empty array writes a zero-byte file; a null one writes nothing and only makes the fake
    // platform report the file as present.
    QTest::addColumn<QByteArray>("log"); // null: none that can be read
    QTest::addRow("empty") << ""_ba;
    QTest::addRow("unreadable") << QByteArray();
    // A character whose remaining bytes have not been written yet leaves nothing whole to show, so
    // it is treated like an empty log.
    QTest::addRow("no character written whole yet") << "\xe2\x82"_ba;
}

void ViewLogTest::emptyOrUnreadableLogSaysItCannotBeRead()
{
    QFETCH(QByteArray, log);
    if (!log.isNull())
        writeLog(log);
    else
        m_platform.files = QSet<QString>{logPath()}; // it exists as far as the check goes, but cannot be read
    QDialog* viewer = openViewer();
    QVERIFY(viewer);
    QTRY_VERIFY(isLoaded(viewer));
    QCOMPARE(shownText(viewer), u"<unable to read contents of log file>"_s);
    QCOMPARE(statusLine(viewer), u"Time Taken: Unknown       Documentation Process Completed?: Unknown"_s);
}

void ViewLogTest::largeLogArrivesWhole()
{
    // 8 MiB with a 30-second load timeout. The text is ASCII, so Ctrl+End must put the cursor at
    // exactly log.size(), and Ctrl+Shift+Home must select all of it.
    const QByteArray log = largeLog(8 * 1024 * 1024);
    writeLog(log);
    QDialog* viewer = openViewer();
    QTRY_VERIFY_WITH_TIMEOUT(isLoaded(viewer), 30000);
    QCOMPARE(statusLine(viewer), u"Time Taken: 9 minutes       Documentation Process Completed?: Yes"_s);
    QCOMPARE(shownText(viewer), QString::fromLatin1(log));

    auto* box = control<PlainTextBox>(viewer, u"txtLogFileContent"_s);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box->cursorPosition(), log.size());
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box->selectedText().size(), log.size());
}

void ViewLogTest::aFolderInPlaceOfTheLogCannotBeRead()
{
    // A directory named like the log passes the platform's existence check but cannot be read as a
    // file. The result is checked straight after opening, with no wait.
    QVERIFY(QDir(m_output->path()).mkdir(u"Project1.log"_s));
    m_platform.files = QSet<QString>{logPath()};
    QDialog* viewer = openViewer();
    QVERIFY(viewer);
    QCOMPARE(shownText(viewer), u"<unable to read contents of log file>"_s);
    QCOMPARE(statusLine(viewer), u"Time Taken: Unknown       Documentation Process Completed?: Unknown"_s);
}

void ViewLogTest::closingMidLoadIsSafe_data()
{
    QTest::addColumn<bool>("quit");
    QTest::addRow("closing the viewer") << false;
    QTest::addRow("quitting the program") << true;
}

void ViewLogTest::closingMidLoadIsSafe()
{
    QFETCH(bool, quit);
    // 32 MiB, so the load is still under way when the window or the program goes away.
    writeLog(largeLog(32 * 1024 * 1024));
    QPointer<QDialog> viewer = openViewer();
    QVERIFY(viewer);
    if (quit) {
        m_form->close();
        // Resetting the form must delete the viewer at once, so a plain QVERIFY on the QPointer
        // suffices; closing only the viewer may delete it later, hence QTRY below.
        m_form.reset();
        QVERIFY(!viewer);
        return;
    }
    QTest::mouseClick(control<QPushButton>(viewer, u"btnClose"_s), Qt::LeftButton);
    QTRY_VERIFY(!viewer);
    // The program goes on: the next viewer reads the log afresh.
    writeLog(ThreeLineLog);
    QDialog* next = openViewer();
    QTRY_VERIFY(isLoaded(next));
    QCOMPARE(shownText(next), QString::fromLatin1(ThreeLineLog));
}

void ViewLogTest::reopeningWhileOpenReadsNothingNew()
{
    writeLog(ThreeLineLog);
    QDialog* viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));

    // The file now differs, yet reopening must hand back the same dialog with its old text; the 50
    // ms wait gives any stray reload time to show itself.
    writeLog("A newer log\r\n");
    QCOMPARE(openViewer(), viewer);
    QCOMPARE(m_form->findChildren<QDialog*>(u"frmViewLog"_s).size(), 1);
    QTest::qWait(50);
    QCOMPARE(shownText(viewer), QString::fromLatin1(ThreeLineLog));

    QVERIFY(QFile::remove(logPath()));
    // Deleting a held file may leave its name in place on some hosts; the not-found path can only
    // be checked where the name is really gone.
    if (QFileInfo::exists(logPath()))
        QSKIP("Wine keeps the name of a file deleted while the viewer holds it until the viewer closes");
    QCOMPARE(openViewer(), viewer);
    // A missing log gives exactly one message through the platform, and the open viewer keeps what
    // it showed.
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text, u"The Logfile could not be found"_s);
    QCOMPARE(shownText(viewer), QString::fromLatin1(ThreeLineLog));
}

enum class LogChange { None, RenamedOver, DeletedAndMadeAnew, RewrittenInPlace, CutShort, Grown };
// What the viewer shows then: the log as it was, the log as it is now, or, where the host decides
// whether a file deleted while held open keeps its content (Windows) or not (Wine), either.
enum class Shown { AsItWas, AsItIs, Either };

void ViewLogTest::aLogChangedUnderTheViewerIsShownAsOneVersion_data()
{
    // On Windows either outcome is accepted for a log deleted and remade under the viewer;
    // elsewhere the viewer must keep the version it opened.
    QTest::addColumn<LogChange>("change");
    QTest::addColumn<Shown>("shown");
#ifdef Q_OS_WIN
    const Shown deleted = Shown::Either;
#else
    const Shown deleted = Shown::AsItWas;
#endif
    QTest::addRow("unchanged") << LogChange::None << Shown::AsItWas;
    QTest::addRow("renamed over") << LogChange::RenamedOver << Shown::AsItWas;
    QTest::addRow("deleted and made anew") << LogChange::DeletedAndMadeAnew << deleted;
    QTest::addRow("grown only: as far as it was written then") << LogChange::Grown << Shown::AsItWas;
    QTest::addRow("rewritten in place, longer") << LogChange::RewrittenInPlace << Shown::AsItIs;
    QTest::addRow("cut short in place") << LogChange::CutShort << Shown::AsItIs;
}

// The text shown is one version of the log, and the status line is that version's. The first
// screen of a log larger than what the viewer keeps in memory is read before the change, the
// rest after it. A version that can no longer be read is replaced by what the log holds now, at
// the same place, and the window says so.
void ViewLogTest::aLogChangedUnderTheViewerIsShownAsOneVersion()
{
    QFETCH(LogChange, change);
    QFETCH(Shown, shown);
    // old is 83,886 lines of 75 bytes plus the trailer, just over 6 MiB; newer is 25 bytes times
    // 200,000, i.e. 5,000,000 bytes with no completion marker, so any reread gives status No.
    const QByteArray old = largeLog(6 * 1024 * 1024);
    const QByteArray newer = QByteArray("A new run of the engine\r\n").repeated(200000);
    writeLog(old);
    QDialog* viewer = openViewer();
    QTRY_VERIFY_WITH_TIMEOUT(isLoaded(viewer), 30000);
    auto* box = control<PlainTextBox>(viewer, u"txtLogFileContent"_s);
    // The cursor at 5,242,880. Cut short, the log becomes 5,000,000 bytes, so the cursor must end
    // at 5,000,000; rewritten three times longer (15,000,000 bytes), it must stay at 5,242,880.
    const qint64 place = 5 * 1024 * 1024;
    box->setCursorPosition(place);

    switch (change) {
    case LogChange::None:
        break;
    case LogChange::RenamedOver:
        if (const std::optional<QString> refused = replaceLog(newer))
            QSKIP(qPrintable(u"this host does not rename over a file held open with delete sharing: "_s + *refused));
        break;
    case LogChange::DeletedAndMadeAnew:
        QVERIFY(QFile::remove(logPath()));
        writeLog(newer + newer + newer);
        break;
    case LogChange::RewrittenInPlace:
        writeLog(newer + newer + newer);
        break;
    case LogChange::CutShort:
        writeLog(newer);
        break;
    case LogChange::Grown: {
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::Append));
        // Appending keeps the start unchanged, so the viewer keeps what it read before rather than
        // rereading.
        file.write(newer);
        break;
    }
    }
    const QString shownFirst = shownText(viewer);
    // In the Either case the first read decides which branch applies: if it still equals the old
    // log, the as-it-was checks follow.
    if (shown == Shown::AsItWas || (shown == Shown::Either && shownFirst == QString::fromLatin1(old))) {
        QCOMPARE(shownFirst, QString::fromLatin1(old));
        // Wait so a late reload, if any, would have time to change the status or show a notice.
        QTest::qWait(100);
        QCOMPARE(statusLine(viewer), u"Time Taken: 9 minutes       Documentation Process Completed?: Yes"_s);
        // findChild, not control: the notice may not exist at all, and control would abort the
        // run.
        const auto* notice = viewer->findChild<QLabel*>(u"lblNotice"_s);
        QVERIFY(!notice || !notice->isVisible());
        return;
    }
    const QByteArray now = contentOf(logPath());
    // The reread arrives asynchronously, so compare repeatedly until it matches the file as it is
    // now.
    QTRY_COMPARE(shownText(viewer), QString::fromLatin1(now));
    QTRY_COMPARE(statusLine(viewer), u"Time Taken: Unknown       Documentation Process Completed?: No"_s);
    auto* notice = control<QLabel>(viewer, u"lblNotice"_s);
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(u"read again"_s));
    QCOMPARE(box->cursorPosition(), std::min<qint64>(place, now.size()));
}

void ViewLogTest::logIsTakenFromTheCurrentTexts()
{
    // Both logs end up existing with different content, so the shown text proves which one the
    // viewer opened.
    QFile(m_output->filePath(u"Other.log"_s)).open(QIODevice::WriteOnly);
    writeLog(ThreeLineLog);
    QFile other(m_output->filePath(u"Other.log"_s));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("The other project's log\n");
    other.close();

    auto* projectName = control<QLineEdit>(m_form.get(), u"txtProjectName"_s);
    // setText sends no focus change, so this shows the viewer reads the field's current text, not
    // a value stored when editing ends.
    projectName->setText(u"Other"_s); // typed, not yet left: the viewer still takes it
    QDialog* viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    QCOMPARE(shownText(viewer), u"The other project's log\n"_s);
}

void ViewLogTest::closeAndTheCloseBoxDiscardTheViewer_data()
{
    // 0 clicks Close, 1 calls close() as the close box does, 2 presses Escape; every way must
    // destroy the dialog, not merely hide it.
    QTest::addColumn<int>("how");
    QTest::addRow("Close") << 0;
    QTest::addRow("close box") << 1;
    QTest::addRow("Escape") << 2;
}

void ViewLogTest::closeAndTheCloseBoxDiscardTheViewer()
{
    QFETCH(int, how);
    writeLog(ThreeLineLog);
    QPointer<QDialog> viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    if (how == 0)
        QTest::mouseClick(control<QPushButton>(viewer, u"btnClose"_s), Qt::LeftButton);
    else if (how == 1)
        viewer->close();
    else
        QTest::keyClick(viewer, Qt::Key_Escape);
    QTRY_VERIFY(!viewer);
}

void ViewLogTest::typingIntoTheLogIsNeverSaved()
{
    writeLog(ThreeLineLog);
    QPointer<QDialog> viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    auto* box = control<PlainTextBox>(viewer, u"txtLogFileContent"_s);
    box->setFocus();
    // Typing at the start inserts into the shown document, which stays editable.
    QTest::keyClicks(box, u"note "_s);
    QCOMPARE(shownText(viewer), u"note "_s + QString::fromLatin1(ThreeLineLog));

    QTest::mouseClick(control<QPushButton>(viewer, u"btnClose"_s), Qt::LeftButton);
    QTRY_VERIFY(!viewer);
    // Nothing was written through the platform and the file on disk is byte for byte what was
    // written.
    QVERIFY(m_platform.writtenFiles.isEmpty());
    QFile file(logPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ThreeLineLog);
}

void ViewLogTest::windowIsLaidOutInTwipsAndNamesItsControls()
{
    writeLog(ThreeLineLog);
    QDialog* viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    QCOMPARE(viewer->windowTitle(), u"View Log File"_s);
    QCOMPARE(viewer->size(), QSize(693, 485));
    // Equal minimum and maximum sizes make the window fixed at 693 by 485.
    QCOMPARE(viewer->minimumSize(), viewer->maximumSize());
    QVERIFY(!(viewer->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!viewer->isModal());
    QVERIFY(m_form->frameGeometry().contains(viewer->geometry().center())); // over its owner, not anywhere

    struct Expected
    {
        QString name;
        QRect geometry;
        QString accessibleName;
    };
    // Geometry is relative to each control's parent: the text box sits inside Frame1 and the
    // status label inside Frame2, hence their 8,16 origins. The status label's accessible name is
    // the status line itself.
    const QList<Expected> controls{
        {u"Frame1"_s, {8, 8, 681, 393}, u"Log File Contents"_s},
        {u"txtLogFileContent"_s, {8, 16, 665, 369}, u"Log File Contents"_s},
        {u"Frame2"_s, {8, 408, 681, 41}, u"Log File Status"_s},
        {u"lblLogFileStatus"_s,
         {8, 16, 505, 17},
         u"Time Taken: 42 seconds       Documentation Process Completed?: Yes"_s},
        {u"btnClose"_s, {608, 456, 81, 25}, u"Close"_s},
    };
    for (const Expected& expected : controls) {
        QWidget* widget = control(viewer, expected.name);
        QCOMPARE(widget->geometry(), expected.geometry);
        QCOMPARE(widget->accessibleName(), expected.accessibleName);
    }

    // Captions fit at the program's font.
    auto* close = control<QPushButton>(viewer, u"btnClose"_s);
    QVERIFY(close->sizeHint().width() <= close->width());
    for (const QString& frame : {u"Frame1"_s, u"Frame2"_s}) {
        auto* box = control<QGroupBox>(viewer, frame);
        // A group box title must take less than half the box's width.
        QVERIFY(box->fontMetrics().horizontalAdvance(box->title()) < box->width() / 2);
    }
    auto* status = control<QLabel>(viewer, u"lblLogFileStatus"_s);
    QVERIFY(status->sizeHint().width() <= status->width());
    QVERIFY(status->sizeHint().height() <= status->height());

    // Close comes first: it has the focus when the window opens, and Tab leads to the log.
    QCOMPARE(viewer->focusWidget(), close);
    QTest::keyClick(close, Qt::Key_Tab);
    QWidget* box = control(viewer, u"txtLogFileContent"_s);
    QCOMPARE(viewer->focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(viewer->focusWidget(), close);
}

// What a screen reader finds in the window: the log's text in the text box, by line, and the
// status line as the label's name.
void ViewLogTest::screenReadersReadTheLogAndItsStatusLine()
{
    writeLog(ThreeLineLog);
    QDialog* viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(viewer);
    QAccessibleTextInterface* text = nullptr;
    QString statusName;
    // Walks the whole accessibility tree depth-first, keeping the last editable text node that has
    // a text interface and the static text node whose name starts with "Time Taken".
    std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::EditableText && node->textInterface())
            text = node->textInterface();
        if (node->role() == QAccessible::StaticText && node->text(QAccessible::Name).startsWith(u"Time Taken"_s))
            statusName = node->text(QAccessible::Name);
        for (int child = 0; child < node->childCount(); ++child)
            visit(node->child(child));
    };
    visit(window);
    QVERIFY(text);
    // ASCII, so the character count equals the byte count.
    QCOMPARE(text->characterCount(), ThreeLineLog.size());
    QCOMPARE(text->text(0, text->characterCount()), QString::fromLatin1(ThreeLineLog));
    int start = 0;
    int end = 0;
    // "Start\r\n" is 7 characters, so offset 10 lies in the second line, which starts at 7 and is
    // returned with its own CRLF.
    QCOMPARE(text->textAtOffset(10, QAccessible::LineBoundary, &start, &end),
             u"Documentation generation took 42 seconds.\r\n"_s);
    QCOMPARE(start, 7);
    QCOMPARE(statusName, u"Time Taken: 42 seconds       Documentation Process Completed?: Yes"_s);
}

void ViewLogTest::ctrlFOpensFindAndF3FindsAgain()
{
    // "two" sits at offsets 4 and 12.
    writeLog("one two one two one"_ba);
    QDialog* viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    auto* box = control<PlainTextBox>(viewer, u"txtLogFileContent"_s);
    QTest::keyClick(viewer, Qt::Key_F3); // nothing to look for yet: Find opens
    auto* find = control<QDialog>(viewer, u"frmFind"_s);
    QVERIFY(find->isVisible());
    find->hide();
    // Start and end offsets: 4 to 7 selects the first "two", which Ctrl+F then puts into the find
    // field.
    box->setSelection(4, 7);
    QTest::keyClick(viewer, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find->isVisible());
    QCOMPARE(control<QLineEdit>(find, u"txtFindWhat"_s)->text(), u"two"_s);
    find->hide();
    // Hiding Find leaves the viewer inactive; keys must go to the viewer for F3 to reach it.
    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    QTest::keyClick(viewer, Qt::Key_F3);
    // From the selection at 4, F3 finds the next match at 12, and Shift+F3 goes back to 4.
    QTRY_COMPARE(box->selectionStart(), 12);
    QTest::keyClick(viewer, Qt::Key_F3, Qt::ShiftModifier);
    QTRY_COMPARE(box->selectionStart(), 4);
    QCOMPARE(box->selectedText(), u"two"_s);
}

void ViewLogTest::followingShowsTheLogAsTheEngineWritesIt_data()
{
    QTest::addColumn<bool>("menuKey");
    QTest::addRow("turned on with Shift+F10") << false;
    QTest::addRow("turned on with the menu key") << true;
}

// From an empty log to the completion marker, burst by burst: a character cut between two
// bursts is shown once it is whole, a line of 280,000 characters grows where it is, and the
// status line says "Yes" once the marker is there. The view stays at the end while it shows
// the end, and where the user reads once they have gone elsewhere, with what they typed and
// selected.
void ViewLogTest::followingShowsTheLogAsTheEngineWritesIt()
{
    QFETCH(bool, menuKey);
    BurstingEngine engine(m_output->path());
    QVERIFY(engine.isStarted());
    QDialog* viewer = openViewer();
    // An empty log is read at once, with no wait, and shown as unreadable.
    QVERIFY(isLoaded(viewer));
    QCOMPARE(shownText(viewer), u"<unable to read contents of log file>"_s);
    auto* box = control<PlainTextBox>(viewer, u"txtLogFileContent"_s);
    box->setFocus();
    // Picking 'F' turns following on; the item list also proves both menu entries and the F5
    // shortcut are offered.
    const QStringList items = pickFromContextMenu(box, menuKey, 'F');
    QVERIFY2(items.contains(u"&Follow the Log"_s) && items.contains(u"&Read the Log Again\tF5"_s),
             qPrintable(items.join(u", "_s)));
    QVERIFY(control<QAction>(viewer, u"actFollow"_s)->isChecked());
    QVERIFY(noticeOf(viewer).startsWith(u"Following the log"_s));

    // The end is in view when the character rectangle at the document's end is not empty.
    const auto endInView = [box] { return !box->characterRect(box->document()->size()).isEmpty(); };
    for (int burst = 0; burst < BurstingEngine::Bursts - 2; ++burst) {
        QVERIFY(engine.writeBurst());
        QTRY_VERIFY2_WITH_TIMEOUT(showsTheLogAsWritten(viewer), qPrintable(u"burst %1"_s.arg(burst)), 10000);
        QVERIFY(endInView());
    }
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(box, u"note "_s);
    // With "note " typed at the start, offsets 5 to 13 select the log's first eight characters,
    // which the engine's log begins with as "Parchwis".
    box->setSelection(5, 13);
    for (int burst = BurstingEngine::Bursts - 2; burst < BurstingEngine::Bursts; ++burst) {
        QVERIFY(engine.writeBurst());
        QTRY_VERIFY2_WITH_TIMEOUT(showsTheLogAsWritten(viewer, u"note "_s), qPrintable(u"burst %1"_s.arg(burst)),
                                  10000);
        // While the user reads elsewhere, new bursts neither scroll to the end nor move the view
        // from the start, and the selection survives each reload.
        QVERIFY(!endInView());
        QVERIFY(!box->characterRect(0).isEmpty());
        QCOMPARE(box->selectedText(), u"Parchwis"_s);
    }
    QCOMPARE(statusLine(viewer), u"Time Taken: 2 seconds       Documentation Process Completed?: Yes"_s);
}

// The window shows the log as it was when it opened, however the log grows, until F5.
void ViewLogTest::withoutFollowingTheViewerKeepsItsSnapshotUntilF5()
{
    BurstingEngine engine(m_output->path());
    // Two bursts first, so the viewer opens on a partial log.
    QVERIFY(engine.isStarted() && engine.writeBurst() && engine.writeBurst());
    QDialog* viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    QVERIFY(showsTheLogAsWritten(viewer));
    const QString snapshot = shownText(viewer);
    const QString status = statusLine(viewer);
    // Requests bursts until the file holds the completion marker or the engine stops answering.
    while (engine.writeBurst() && !contentOf(logPath()).contains("COMPLETE")) {
    }
    // Three poll periods are long enough for a watcher, if one were running, to have picked up the
    // change.
    QTest::qWait(LogWatch::PollMilliseconds * 3);
    QCOMPARE(shownText(viewer), snapshot);
    QCOMPARE(statusLine(viewer), status);
    QCOMPARE(noticeOf(viewer), QString());

    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    // F5 rereads the log on demand, whether or not following is on.
    QTest::keyClick(viewer, Qt::Key_F5);
    QTRY_VERIFY(showsTheLogAsWritten(viewer));
    QCOMPARE(statusLine(viewer), u"Time Taken: 2 seconds       Documentation Process Completed?: Yes"_s);
    QCOMPARE(noticeOf(viewer), u"The log file has been read again."_s);
}

enum class NewRun { RenamedOver, DeletedAndMadeAnew, CutShortWithTheSameStart, WrittenPastTheEndWithTheSameStart };

void ViewLogTest::followingReadsALogWrittenAnewAnew_data()
{
    QTest::addColumn<NewRun>("newRun");
    QTest::addRow("renamed over") << NewRun::RenamedOver;
    QTest::addRow("deleted and made anew") << NewRun::DeletedAndMadeAnew;
    QTest::addRow("cut short, written again from the same first bytes") << NewRun::CutShortWithTheSameStart;
    QTest::addRow("written again past the old end from the same first bytes")
        << NewRun::WrittenPastTheEndWithTheSameStart;
}

// A new run of the engine replaces the log, or writes it again in place, also with a start
// exactly like the last run's: a viewer that follows shows the new run, and says so.
void ViewLogTest::followingReadsALogWrittenAnewAnew()
{
    QFETCH(NewRun, newRun);
    // The head is 32 + 4,000 × 32 = 128,032 bytes and starts both runs, so the new run cannot be
    // told from the old by its first bytes. The first run totals 128,120 bytes and the second
    // 128,044, so cut short is 76 bytes shorter; adding 100 lines of 24 bytes makes 130,444, past
    // the old end.
    const QByteArray head =
        "Parchwise documentation engine\r\n" + QByteArray("Documenting module Module1.bas\r\n").repeated(4000);
    writeLog(head + "First run: Documentation generation took 3 seconds.\r\nDOCUMENTATION GENERATION COMPLETE\r\n");
    QDialog* viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    // Triggering the action turns following on without going through the context menu.
    control<QAction>(viewer, u"actFollow"_s)->trigger();

    const QByteArray next = head + "Second run\r\n";
    switch (newRun) {
    case NewRun::RenamedOver:
        if (const std::optional<QString> refused = replaceLog(next))
            QSKIP(qPrintable(u"this host does not rename over a file held open with delete sharing: "_s + *refused));
        break;
    case NewRun::DeletedAndMadeAnew:
        QVERIFY(QFile::remove(logPath()));
        writeLog(next);
        break;
    case NewRun::CutShortWithTheSameStart:
        writeLog(next);
        break;
    case NewRun::WrittenPastTheEndWithTheSameStart:
        writeLog(next + QByteArray("Module2.bas documented\r\n").repeated(100));
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(showsTheLogAsWritten(viewer), 10000);
    QCOMPARE(statusLine(viewer), u"Time Taken: Unknown       Documentation Process Completed?: No"_s);
    QVERIFY(noticeOf(viewer).contains(u"read again"_s));
    // Following stays on after the new run has been taken in.
    QVERIFY(control<QAction>(viewer, u"actFollow"_s)->isChecked());
}

void ViewLogTest::followingEndsWhenTurnedOffOrClosed_data()
{
    QTest::addColumn<bool>("close");
    QTest::addRow("turned off") << false;
    QTest::addRow("window closed") << true;
}

// Nothing looks at the log any more, and what is written then is not taken in.
void ViewLogTest::followingEndsWhenTurnedOffOrClosed()
{
    QFETCH(bool, close);
    // The trailing CRLF makes the expected final text differ from ThreeLineLog alone.
    writeLog(ThreeLineLog + "\r\n");
    QPointer<QDialog> viewer = openViewer();
    QTRY_VERIFY(isLoaded(viewer));
    auto* follow = control<QAction>(viewer, u"actFollow"_s);
    follow->trigger();
    // Following creates a LogWatch under the viewer; the QPointer shows when it is destroyed.
    const QPointer<LogWatch> watch = viewer->findChild<LogWatch*>();
    QVERIFY(watch);
    if (close) {
        viewer->close();
        QTRY_VERIFY(!viewer);
        QVERIFY(!watch);
        return;
    }
    follow->trigger();
    // Turning following off destroys the watch at once, not later.
    QVERIFY(!watch);
    QCOMPARE(noticeOf(viewer), u"No longer following the log: what you see stays as it is."_s);
    QFile log(logPath());
    QVERIFY(log.open(QIODevice::Append));
    log.write("More text\r\n");
    log.close();
    // Wait three poll periods so a watcher that still existed would have taken in the appended
    // line.
    QTest::qWait(LogWatch::PollMilliseconds * 3);
    QCOMPARE(shownText(viewer), QString::fromLatin1(ThreeLineLog + "\r\n"));
}

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ViewLogTest)
#include "tst_frmviewlog.moc"
