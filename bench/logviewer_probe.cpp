// The program's main window in a process of its own, as the log viewer benchmark runs it: it
// clicks View Logfile on the log named on the command line and prints, one "name value" a
// line, what it measured. "logviewer_probe LOG open [search]" times the first screen, the
// status line and peak memory (and then searches through the whole log); "logviewer_probe LOG
// answers" times keys, a drag of the scroll bar and a screen reader's questions right after the
// first screen, while a large log is still being scanned. Prints numbers only; nothing here passes or fails.
#include "BenchSupport.h"
#include "ProbeSupport.h"
#include "platform/QtPlatform.h"
#include "ui/Form1.h"
#include "ui/PlainTextBox.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Notes when a widget has first been painted: once its paint event is over.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer& clock) : m_clock(clock) {}
    std::optional<double> at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!at && !m_seen && event->type() == QEvent::Paint && watched->objectName() == u"qt_scrollarea_viewport"_s &&
            watched->parent()->objectName() == u"txtLogFileContent"_s) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] { at = millisecondsSince(m_clock); });
        }
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    bool m_seen = false;
};

// How long the box takes to take a key and show what it did.
double answerTo(PlainTextBox* box, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(box, &release);
    box->viewport()->repaint();
    return millisecondsSince(timer);
}

double answerToDrag(PlainTextBox* box, double fraction)
{
    QElapsedTimer timer;
    timer.start();
    QScrollBar* bar = box->verticalScrollBar();
    bar->setSliderPosition(int(bar->maximum() * fraction));
    bar->triggerAction(QAbstractSlider::SliderMove);
    box->viewport()->repaint();
    return millisecondsSince(timer);
}

// What a screen reader asks first of a text box, and as it reads on: the longest answer, while
// the scan is still going through a large log, with the caret at the end (after Ctrl+End).
void measureAccessibility(PlainTextBox* box)
{
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(box)->textInterface();
    double longest = 0;
    const auto time = [&](const std::function<void()>& question) {
        QElapsedTimer timer;
        timer.start();
        question();
        longest = std::max(longest, millisecondsSince(timer));
    };
    int start = 0;
    int end = 0;
    for (int round = 0; round < 3; ++round) {
        time([&] { reader->characterCount(); });
        time([&] { reader->cursorPosition(); });
        time([&] { reader->textAtOffset(reader->cursorPosition(), QAccessible::LineBoundary, &start, &end); });
        time([&] { reader->textAtOffset(0, QAccessible::WordBoundary, &start, &end); });
        time([&] { reader->text(0, 200); });
        time([&] { reader->characterRect(reader->cursorPosition()); });
        time([&] { reader->selection(0, &start, &end); });
        time([&] { reader->offsetAtPoint(box->viewport()->mapToGlobal(QPoint(20, 20))); });
    }
    report("accessibleMs", longest);
}

// Page Down, Ctrl+End, a drag of the thumb, a typed character and a screen reader's questions,
// right after the first screen: for a large log the scan is still running then.
void measureAnswers(PlainTextBox* box)
{
    const bool scanning = !box->document()->isScanned();
    double pageDown = 0;
    for (int press = 0; press < 5; ++press)
        pageDown = std::max(pageDown, answerTo(box, Qt::Key_PageDown, Qt::NoModifier));
    const double end = answerTo(box, Qt::Key_End, Qt::ControlModifier);
    double drag = 0;
    for (const double fraction : {0.25, 0.5, 0.75, 0.1})
        drag = std::max(drag, answerToDrag(box, fraction));
    double typed = 0;
    for (const char* letter : {"a", "b", "c"})
        typed = std::max(typed, answerTo(box, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(letter)));
    measureAccessibility(box);
    report("pageDownMs", pageDown);
    report("ctrlEndMs", end);
    report("dragMs", drag);
    report("keyMs", typed);
    report("answeredWhileScanning", scanning && !box->document()->isScanned() ? 1 : 0);
}

// Searches for what the log does not hold, from its start: each one pass over all of it, the
// best of a few runs, as the benchmark takes cat's and grep's. The texts are the benchmark's
// (bench_logviewer runs grep with the same).
void measureSearches(PlainTextBox* box, PauseWatch& pauses)
{
    constexpr int Runs = 3;
    struct Search
    {
        const char* name;
        SearchRequest request;
    };
    const Search searches[] = {
        {"searchTextMs", {u"no such text in the log"_s, true, false, false}},
        {"searchTextCaselessMs", {u"no such text in the log"_s, false, false, false}},
        {"searchPatternMs", {u"NEE.LE-in"_s, true, true, false}},
        {"searchPatternCaselessMs", {u"NEE.LE-in"_s, false, true, false}},
    };
    bool done = false;
    QObject::connect(box, &PlainTextBox::searchFinished, box, [&done] { done = true; });
    pauses.reset();
    for (const Search& search : searches) {
        double best = 0;
        for (int run = 0; run < Runs; ++run) {
            box->setCursorPosition(0);
            done = false;
            QElapsedTimer timer;
            timer.start();
            box->find(search.request);
            spinUntil([&] { return done; });
            best = run == 0 ? millisecondsSince(timer) : std::min(best, millisecondsSince(timer));
        }
        report(search.name, best);
    }
    report("searchPauseMs", pauses.longest());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QFileInfo log(QString::fromLocal8Bit(argv[1]));
    const QStringList modes = QCoreApplication::arguments().mid(2);

    QtPlatform platform;
    Form1 form(platform, log.absolutePath());
    form.settings().txtOutputFolder = log.absolutePath();
    form.settings().txtProjectName = log.completeBaseName();
    form.showSettings();
    form.show();
    QElapsedTimer settle;
    settle.start();
    spinUntil([&] { return settle.elapsed() > 300; });

    const qint64 before = bench::statusMegabytes("VmRSS");
    bench::resetPeakResidentSize();
    PauseWatch pauses;
    QElapsedTimer clock;
    FirstPaint firstPaint(clock);
    app.installEventFilter(&firstPaint);
    clock.start();
    form.findChild<QPushButton*>(u"btnViewLogfile"_s)->click();
    const double clickMs = millisecondsSince(clock);
    const QPointer<QDialog> viewer = form.findChild<QDialog*>(u"frmViewLog"_s);
    auto* box = viewer->findChild<PlainTextBox*>(u"txtLogFileContent"_s);
    auto* status = viewer->findChild<QLabel*>(u"lblLogFileStatus"_s);
    std::optional<double> statusMs;
    QObject::connect(box->document(), &LogDocument::scanned, viewer, [&] { statusMs = millisecondsSince(clock); });

    spinUntil([&] { return firstPaint.at.has_value(); });
    report("clickMs", clickMs);
    report("firstScreenMs", firstPaint.at.value_or(-1));
    if (modes.contains(u"answers"_s)) {
        measureAnswers(box);
        return 0;
    }
    spinUntil([&] { return statusMs.has_value() && !status->text().isEmpty(); });
    report("statusMs", statusMs.value_or(-1));
    report("longestPauseMs", pauses.longest());
    report("peakMB", double(bench::statusMegabytes("VmHWM") - before));
    if (modes.contains(u"search"_s))
        measureSearches(box, pauses);
    std::printf("status %s\n", qPrintable(status->text()));
    return 0;
}
