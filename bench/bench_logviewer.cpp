// Times the log viewer from the click on View Logfile, on logs of 1 MB and 100 MB: until the
// window shows its status line and first screen, until the whole text is in the box, the
// longest pause of the user-interface thread meanwhile, and peak memory. Runs offscreen.
// Prints numbers only; nothing here passes or fails.

#include "BenchSupport.h"
#include "engine/LogSummary.h"
#include "platform/FakePlatform.h"
#include "ui/BlockTextEdit.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using bench::logLines;
using bench::resetPeakResidentSize;
using bench::statusMegabytes;

constexpr qsizetype Megabyte = 1024 * 1024;

// A log of about size bytes whose duration sentence follows the first sentenceAfter bytes;
// its last line may name a module in the legacy code page, which makes it no UTF-8.
bool writeLog(const QString& path, qsizetype size, qsizetype sentenceAfter, const QByteArray& lastLine = {})
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(logLines(sentenceAfter)) >= 0 &&
           file.write("Documentation generation took 2 minutes 17 seconds.\r\n") >= 0 &&
           file.write(logLines(size - sentenceAfter)) >= 0 && file.write(lastLine) >= 0 &&
           file.write("DOCUMENTATION GENERATION COMPLETE\r\n") >= 0;
}

// The longest gap between two turns of the user-interface thread's event loop.
class PauseWatch
{
public:
    PauseWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, double(m_sinceLast.nsecsElapsed()) / 1e6);
            m_sinceLast.restart();
        });
        m_sinceLast.start();
        m_timer.start();
    }
    // Time spent in a call the thread makes itself, such as the click.
    void account(double milliseconds) { m_longest = std::max(m_longest, milliseconds); }
    double longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    double m_longest = 0;
};

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop as the program does, asleep between events, until done.
void spinUntil(const std::function<bool()>& done)
{
    QTimer wake;
    wake.start(2);
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void pressKeys(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

struct Viewer
{
    QPointer<QDialog> window;
    BlockTextEdit* box = nullptr;
    QLabel* status = nullptr;
};

Viewer clickViewLogfile(Form1& form, PauseWatch& pauses)
{
    auto* button = form.findChild<QPushButton*>(u"btnViewLogfile"_s);
    pauses.account(millisecondsOf([&] { button->click(); }));
    Viewer viewer{form.findChild<QDialog*>(u"frmViewLog"_s)};
    viewer.box = viewer.window->findChild<BlockTextEdit*>(u"txtLogFileContent"_s);
    viewer.status = viewer.window->findChild<QLabel*>(u"lblLogFileStatus"_s);
    return viewer;
}

void closeViewer(Viewer& viewer)
{
    viewer.window->close();
    spinUntil([&] { return !viewer.window; });
}

void benchView(Form1& form, const QString& project, const char* label)
{
    form.settings().txtProjectName = project;
    form.showSettings();
    QElapsedTimer settle;
    settle.start();
    spinUntil([&] { return settle.elapsed() > 100; });
    const qint64 before = statusMegabytes("VmRSS");
    resetPeakResidentSize();

    QElapsedTimer sinceClick;
    auto pauses = std::make_unique<PauseWatch>();
    sinceClick.start();
    Viewer viewer = clickViewLogfile(form, *pauses);
    spinUntil([&] { return !viewer.status->text().isEmpty(); });
    const double statusMs = double(sinceClick.nsecsElapsed()) / 1e6;
    pauses->account(millisecondsOf([&] { viewer.window->repaint(); }));
    const double shownMs = double(sinceClick.nsecsElapsed()) / 1e6;

    // The whole text is in when its end can be reached and shown.
    viewer.box->setFocus();
    const double endMs = millisecondsOf([&] { pressKeys(viewer.box, Qt::Key_End, Qt::ControlModifier); });
    pauses->account(endMs + millisecondsOf([&] { viewer.window->repaint(); }));
    const bool whole = viewer.box->cursorPosition() == viewer.box->toPlainText().size() &&
                       viewer.box->toPlainText().endsWith(u"COMPLETE\r\n"_s);
    const double fullMs = double(sinceClick.nsecsElapsed()) / 1e6;
    spinUntil([&] { return sinceClick.elapsed() > fullMs + 200; });
    const double longestPause = pauses->longest();
    pauses.reset();
    const qint64 peak = statusMegabytes("VmHWM");
    const qint64 after = statusMegabytes("VmRSS");

    const auto typeAtStart = [&] {
        pressKeys(viewer.box, Qt::Key_Home, Qt::ControlModifier);
        pressKeys(viewer.box, Qt::Key_X, Qt::NoModifier, u"x"_s);
        viewer.window->repaint();
    };
    const double firstKeystrokeMs = millisecondsOf(typeAtStart);
    const double keystrokeMs = millisecondsOf(typeAtStart);
    const double copyAllMs = millisecondsOf([&] {
        pressKeys(viewer.box, Qt::Key_A, Qt::ControlModifier);
        pressKeys(viewer.box, Qt::Key_C, Qt::ControlModifier);
    });
    const QString status = viewer.status->text();
    const double closeMs = millisecondsOf([&] { closeViewer(viewer); });
    QGuiApplication::clipboard()->clear();

    std::printf("%-30s shown with status and first screen %7.1f ms | whole text %7.1f ms%s | longest UI pause "
                "%6.1f ms\n%-30s RSS %lld MB before, peak %lld MB, %lld MB with the log shown | keystroke at the "
                "start %.1f ms, first %.1f ms | select all + copy %.1f ms | close %.1f ms\n",
                label, shownMs, fullMs, whole ? "" : " (INCOMPLETE)", longestPause, "", before, peak, after,
                keystrokeMs, firstKeystrokeMs, copyAllMs, closeMs);
    std::printf("%-30s status: %s (after %.1f ms); Ctrl+End %.1f ms\n", "", qPrintable(status), statusMs, endMs);
}

// What the loader's thread spends its time on, one step after the other.
void benchSteps(const Platform& platform, const QString& path, const char* label)
{
    FileContent file;
    QString text;
    const double readMs = millisecondsOf([&] { file = platform.readFile(path, std::nullopt); });
    const double decodeMs = millisecondsOf([&] { text = LogText(std::exchange(file, {}), platform.codePage()); });
    const double summaryMs = millisecondsOf([&] { LogStatusLine(text); });
    const double indexMs = millisecondsOf([&] { BlockText::index(std::exchange(text, {}), [] { return false; }); });
    std::printf("%-30s off the UI thread: read %.1f ms, decode %.1f ms, summary %.1f ms, index %.1f ms (beside "
                "the summary)\n",
                label, readMs, decodeMs, summaryMs, indexMs);
}

// Closing the viewer right after the click, while the log is still being read.
void benchCloseMidLoad(Form1& form, const QString& project, const char* label)
{
    form.settings().txtProjectName = project;
    form.showSettings();
    PauseWatch pauses;
    Viewer viewer = clickViewLogfile(form, pauses);
    QCoreApplication::processEvents();
    pauses.account(millisecondsOf([&] { closeViewer(viewer); }));
    QElapsedTimer settle;
    settle.start();
    spinUntil([&] { return settle.elapsed() > 1500; }); // the loader finishes in the background
    std::printf("%-30s longest UI pause while closing mid-load and after %.1f ms\n", label, pauses.longest());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QTemporaryDir output;
    const QTemporaryDir appFolder;
    const bool written = writeLog(output.filePath(u"Small.log"_s), Megabyte, Megabyte - 2000) &&
                         writeLog(output.filePath(u"LargeEnd.log"_s), 100 * Megabyte, 100 * Megabyte - 2000) &&
                         writeLog(output.filePath(u"LargeStart.log"_s), 100 * Megabyte, 2000) &&
                         writeLog(output.filePath(u"LargeLegacy.log"_s), 100 * Megabyte, 100 * Megabyte - 2000,
                                  "Documenting module \xc4nderungen.bas\r\n");
    if (!output.isValid() || !appFolder.isValid() || !written) {
        std::printf("cannot write the logs\n");
        return 1;
    }

    FakePlatform platform;
    Form1 form(platform, appFolder.path());
    form.settings().txtOutputFolder = output.path();
    form.show();

    benchView(form, u"Small"_s, "1 MB log");
    benchView(form, u"LargeEnd"_s, "100 MB log, sentence near end");
    benchView(form, u"LargeStart"_s, "100 MB log, near start");
    benchView(form, u"LargeLegacy"_s, "100 MB log, not UTF-8");
    benchSteps(platform, output.filePath(u"LargeEnd.log"_s), "100 MB log, sentence near end");
    benchSteps(platform, output.filePath(u"LargeStart.log"_s), "100 MB log, near start");
    benchSteps(platform, output.filePath(u"LargeLegacy.log"_s), "100 MB log, not UTF-8");
    benchCloseMidLoad(form, u"LargeEnd"_s, "100 MB log");
    return 0;
}
