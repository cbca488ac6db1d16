// The program's main window in a process of its own, as the log viewer benchmark runs it: it
// clicks View Logfile on the log named on the command line and prints, one "name value" a
// line, what it measured. "logviewer_probe LOG open [search]" times the first screen, the
// status line and peak memory (and then searches through the whole log); "logviewer_probe LOG
// answers" times keys, a drag of the scroll bar and a screen reader's questions right after the
// first screen, while a large log is still being scanned; "logviewer_probe LOG follow" turns
// on Follow the Log, appends about 100 MB to the log in bursts from a thread of its own and
// times each burst's way to the screen and the status line's "Yes" after the completion
// marker, with the memory added meanwhile and the CPU time of 5 s without growth. Prints
// numbers only; nothing here passes or fails.
#include "BenchSupport.h"
#include "ProbeSupport.h"
#include "logview/LogWatch.h"
#include "platform/QtPlatform.h"
#include "ui/Form1.h"
#include "ui/PlainTextBox.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Does something after each paint of the log's box, once the paint is over.
class AfterPaint : public QObject
{
public:
    explicit AfterPaint(std::function<void()> then) : m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == u"qt_scrollarea_viewport"_s &&
            watched->parent()->objectName() == u"txtLogFileContent"_s)
            QTimer::singleShot(0, this, m_then);
        return false;
    }

private:
    std::function<void()> m_then;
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

// ---- Following a growing log

// A burst the writer has flushed: when, and where the log's whole characters end after it.
struct Flush
{
    double atMs;
    qint64 wholeEnd;
};

// The bursts flushed so far, the completion marker last, as the writer's thread and the window's share them.
class Flushes
{
public:
    void add(const Flush& flush)
    {
        const std::lock_guard lock(m_mutex);
        m_flushes.push_back(flush);
    }
    std::optional<Flush> at(size_t index) const
    {
        const std::lock_guard lock(m_mutex);
        return index < m_flushes.size() ? std::optional(m_flushes[index]) : std::nullopt;
    }
    size_t count() const
    {
        const std::lock_guard lock(m_mutex);
        return m_flushes.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Flush> m_flushes;
};

constexpr qint64 Megabyte = 1024 * 1024;

// The engine's lines, every fourth with characters of two and three bytes ("– äöü €"), which the
// writer appends over and over.
QByteArray appendedLines()
{
    return bench::logLines(Megabyte).replace("description",
                                             "Beschreibung \xe2\x80\x93 \xc3\xa4\xc3\xb6\xc3\xbc \xe2\x82\xac");
}

// Writes the bytes from..to of the lines repeated.
bool writeRepeated(QFile& log, const QByteArray& lines, qint64 from, qint64 to)
{
    for (qint64 at = from; at < to;) {
        const qint64 offset = at % lines.size();
        const qint64 length = std::min(lines.size() - offset, to - at);
        if (log.write(lines.constData() + offset, length) != length)
            return false;
        at += length;
    }
    return true;
}

// Where the whole characters of the lines repeated end, up to the byte at to.
qint64 wholeCharactersEnd(const QByteArray& lines, qint64 to)
{
    for (qint64 back = 1; back <= 4 && back <= to; ++back) {
        const auto byte = uchar(lines[(to - back) % lines.size()]);
        if ((byte & 0xC0) != 0x80)
            return back < (byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1) ? to - back : to;
    }
    return to;
}

// Just past the first byte of the next character of more than one byte: a burst that ends there cuts it.
qint64 insideNextCharacter(const QByteArray& lines, qint64 from)
{
    while (uchar(lines[from % lines.size()]) < 0xC0)
        ++from;
    return from + 1;
}

// Appends about 100 MB of the lines to the log as the engine writes: bursts of 64 KB to 1 MB,
// each flushed at once, with pauses between, every third one ending inside a character; then
// the completion marker.
void appendInBursts(QFile& log, const QByteArray& lines, const QElapsedTimer& clock, Flushes& flushes)
{
    const qint64 start = log.size();
    const qint64 total = 100 * Megabyte / lines.size() * lines.size(); // ends with a whole line
    std::mt19937 random(19);
    std::uniform_int_distribution<qint64> burstSize(64 * 1024, Megabyte);
    std::uniform_int_distribution<int> pauseMs(20, 200);
    for (qint64 written = 0, burst = 0; written < total; ++burst) {
        qint64 end = written + burstSize(random);
        end = std::min(total, burst % 3 == 2 ? insideNextCharacter(lines, end) : end);
        if (!writeRepeated(log, lines, written, end))
            return;
        flushes.add({millisecondsSince(clock), start + wholeCharactersEnd(lines, end)});
        written = end;
        QThread::msleep(pauseMs(random));
    }
    QThread::msleep(300); // the marker's way to the status line timed alone, not with the last burst's
    if (log.write(bench::completionLines) > 0)
        flushes.add({millisecondsSince(clock), log.size()});
}

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto milliseconds = [](const timeval& time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// The CPU time the process takes while it only follows a log that stays as it is.
double idleCpuMilliseconds(int forMs)
{
    const double before = cpuMilliseconds();
    QEventLoop idle; // no wake-ups of its own, unlike spinUntil
    QTimer::singleShot(forMs, &idle, &QEventLoop::quit);
    idle.exec();
    return cpuMilliseconds() - before;
}

// Follows the log while another thread appends to it in bursts: how long each burst takes to be
// shown at the end of the view, when the status line says the run completed, the memory the
// window adds meanwhile, and the CPU time it takes once the log stays as it is.
void measureFollowing(QDialog* viewer, const QString& path, PauseWatch& pauses)
{
    auto* box = viewer->findChild<PlainTextBox*>(u"txtLogFileContent"_s);
    auto* status = viewer->findChild<QLabel*>(u"lblLogFileStatus"_s);
    const QByteArray lines = appendedLines();
    QFile log(path);
    if (!log.open(QIODevice::Append | QIODevice::Unbuffered))
        return;
    const qint64 startSize = log.size();
    answerTo(box, Qt::Key_End, Qt::ControlModifier); // what is appended comes into view at the end
    viewer->findChild<QAction*>(u"actFollow"_s)->trigger();
    const qint64 before = bench::statusMegabytes("VmRSS");
    bench::resetPeakResidentSize();
    pauses.reset();
    QElapsedTimer clock;
    clock.start();
    Flushes flushes;
    std::vector<double> latencies;
    AfterPaint shown([&] {
        const qint64 end = box->document()->size();
        for (auto next = flushes.at(latencies.size());
             next && next->wholeEnd <= end && !box->characterRect(end).isEmpty(); next = flushes.at(latencies.size()))
            latencies.push_back(millisecondsSince(clock) - next->atMs);
    });
    qApp->installEventFilter(&shown);
    const std::unique_ptr<QThread> writer(QThread::create([&] { appendInBursts(log, lines, clock, flushes); }));
    writer->start();
    std::optional<double> completedMs;
    spinUntil(
        [&] {
            if (!completedMs && status->text().endsWith(u"Yes"_s))
                completedMs = millisecondsSince(clock);
            return completedMs && writer->isFinished() && latencies.size() == flushes.count();
        },
        300000);
    writer->wait();
    qApp->removeEventFilter(&shown);
    report("followPeakMB", double(bench::statusMegabytes("VmHWM") - before));
    report("appendedMB", double(log.size() - startSize) / Megabyte);
    report("bursts", double(flushes.count()));
    report("burstsShown", double(latencies.size()));
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        report("shownMedianMs", latencies[latencies.size() / 2]);
        report("shownWorstMs", latencies.back());
    }
    if (completedMs)
        report("completedMs", *completedMs - flushes.at(flushes.count() - 1)->atMs);
    report("followPauseMs", pauses.longest());
    report("readAsUtf8", box->document()->codec().kind() == LogCodec::Kind::Utf8 ? 1 : 0);
    report("polls", viewer->findChild<LogWatch*>()->polls() ? 1 : 0);
    report("idleCpuMs", idleCpuMilliseconds(5000));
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
    std::optional<double> firstScreenMs;
    AfterPaint firstPaint([&] { firstScreenMs = firstScreenMs.value_or(millisecondsSince(clock)); });
    app.installEventFilter(&firstPaint);
    clock.start();
    form.findChild<QPushButton*>(u"btnViewLogfile"_s)->click();
    const double clickMs = millisecondsSince(clock);
    const QPointer<QDialog> viewer = form.findChild<QDialog*>(u"frmViewLog"_s);
    auto* box = viewer->findChild<PlainTextBox*>(u"txtLogFileContent"_s);
    auto* status = viewer->findChild<QLabel*>(u"lblLogFileStatus"_s);
    std::optional<double> statusMs;
    QObject::connect(box->document(), &LogDocument::scanned, viewer, [&] { statusMs = millisecondsSince(clock); });

    spinUntil([&] { return firstScreenMs.has_value(); });
    app.removeEventFilter(&firstPaint);
    report("clickMs", clickMs);
    report("firstScreenMs", firstScreenMs.value_or(-1));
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
    if (modes.contains(u"follow"_s))
        measureFollowing(viewer, log.absoluteFilePath(), pauses);
    std::printf("status %s\n", qPrintable(status->text()));
    return 0;
}
