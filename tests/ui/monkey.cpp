// A random user for every window: clicks, double clicks, keys, typed and pasted text and menu picks,
// for a given time, with the program's folder, batch files and logs in a temporary folder. The host is a
// FakePlatform, so message boxes answer at once (OK or Cancel at random) and nothing is started (a run
// shows output the host writes itself, and ends a moment later); it
// refuses to write outside the temporary folder, where a user could well steer the chooser. It checks
// that no window takes a second to answer an input, and a watchdog ends the run when the program stops
// answering altogether. Meant to run under AddressSanitizer and UndefinedBehaviorSanitizer
// (scripts/monkey.sh). Usage: monkey [seconds] [seed]
#include "platform/FakePlatform.h"
#include "platform/ProgramRun.h"
#include "ui/Form1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 LongestAnswerMs = 1000;
constexpr int HangSeconds = 20; // no answer for so long ends the run

// ---- The files a user of the run meets -----------------------------------------------------------

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray engineLog()
{
    QByteArray log;
    for (int module = 1; module <= 2000; ++module)
        log += "[INFO] Documenting module Module" + QByteArray::number(module) + ".bas\r\n";
    return log + "Documentation generation took 2\xe2\x80\xa8minutes.\r\nDOCUMENTATION GENERATION COMPLETE\r\n";
}

// The program's folder with style sheets, projects and batch files good and bad, and an output
// folder with a log; a pipe and a file over the batch-file limit where the host has them.
void fillSandbox(const QDir& root, QRandomGenerator& random)
{
    for (const QString& folder : {u"app"_s, u"app/sub"_s, u"out"_s, u"home"_s})
        root.mkpath(folder);
    const QDir app(root.filePath(u"app"_s));
    for (const QString& name : {u"blue.css"_s, u"Print.CSS"_s, u"Shop.vbp"_s, u"Admin.vbg"_s, u"README"_s})
        writeFile(app.filePath(name), "x");
    writeFile(app.filePath(u"Parchwise.exe"_s), "MZ");
    const QByteArray line = "\"" + app.path().toUtf8() + "/Parchwise.exe\" --i=\"Shop.vbp|Admin.vbg\" --o=\"" +
                            root.filePath(u"out"_s).toUtf8() +
                            "\" --project=\"Project1\" --db=\"A|B\" --databasetypes=\"sql|Access\" --dsn=\"x|y\" "
                            "--v=1 --css=\"blue.css\"\r\n";
    writeFile(app.filePath(u"task.bat"_s), line);
    writeFile(app.filePath(u"quotes.bat"_s), "Parchwise --project=\"12\" Disk\" --o=\"a -v=0\" --v=1 --css=\"x");
    QByteArray binary(5000, '\0');
    for (char& byte : binary)
        byte = char(random.bounded(256));
    writeFile(app.filePath(u"binary.bat"_s), binary);
    writeFile(app.filePath(u"empty.bat"_s), QByteArray());
    QFile huge(app.filePath(u"huge.bat"_s));
    if (!huge.open(QIODevice::WriteOnly) || !huge.resize(65 * 1024 * 1024)) // sparse
        qFatal("cannot make huge.bat");
    writeFile(root.filePath(u"out/Project1.log"_s), engineLog());
#ifdef Q_OS_UNIX
    ::mkfifo(QFile::encodeName(app.filePath(u"pipe.bat"_s)).constData(), 0600);
#endif
}

// ---- The host ------------------------------------------------------------------------------------

bool liesIn(const QString& path, const QString& folder)
{
    const QString canonical = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !canonical.isEmpty() && (canonical == folder || canonical.startsWith(folder + u'/'));
}

// Answers every box at random and writes only inside the sandbox.
class MonkeyHost : public FakePlatform
{
public:
    MonkeyHost(const QString& sandbox, quint32 seed) : m_random(seed), m_sandbox(QFileInfo(sandbox).canonicalFilePath())
    {
        driveList = {{m_sandbox, u"Sandbox"_s}, {m_sandbox + u"/gone"_s, u"Gone"_s}};
        readyDrives = {m_sandbox};
        host.defaultOutputFolder = m_sandbox + u"/out"_s;
    }

    int saves = 0;
    int refusedOutside = 0;

    Answer showMessage(QWidget* owner, const Message& message) override
    {
        FakePlatform::showMessage(owner, message);
        messages.clear(); // a run shows hundreds of thousands
        ++boxes;
        return m_random.bounded(3) ? Answer::Ok : Answer::Cancel;
    }

    std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes) override
    {
        if (!liesIn(path, m_sandbox)) {
            ++refusedOutside;
            return u"the monkey writes only inside its own folder"_s;
        }
        ++saves;
        return ReplaceFile(path, bytes);
    }

    // No engine: a run whose output the host writes and which ends, with any status, a moment later.
    ProcessStart startProcess(const QString&) override
    {
        if (startError)
            return {startError, nullptr};
        QFile output(m_sandbox + u"/output-%1.txt"_s.arg(++m_runs));
        if (!output.open(QIODevice::WriteOnly) || output.write("Documenting Project1\n\xff\xfe line\r") < 0)
            return {output.errorString(), nullptr};
        auto run = std::make_shared<ProgramRun>(output.fileName());
        const ProgramEnd end{int(m_random.bounded(3)), m_random.bounded(4) ? 0 : 9, u"Killed"_s};
        QTimer::singleShot(int(m_random.bounded(3000)), run.get(), [run = run.get(), end] { run->finish(end); });
        return {std::nullopt, run};
    }
    void openWithShell(QWidget*, const QString&) override {}
    void showHelpFile(QWidget*, const QString&) override {}
    std::optional<QString> openFolder(QWidget*, const QString&) override { return folderError; }

    int boxes = 0;

private:
    QRandomGenerator m_random;
    const QString m_sandbox;
    int m_runs = 0;
};

// ---- The random user -----------------------------------------------------------------------------

class Monkey
{
public:
    Monkey(quint32 seed, MonkeyHost& host, const QString& appFolder)
        : m_random(seed), m_host(host), m_appFolder(appFolder)
    {
        startProgram();
    }

    // One input to one window; what it was, for the report.
    QString act()
    {
        if (!m_main || !m_main->isVisible())
            startProgram();
        QWidget* window = targetWindow();
        noteWindows();
        switch (pick(10)) {
        case 0:
            return pickMenuItem();
        case 1:
        case 2:
            return typeText(window);
        case 3:
        case 4:
            return pressKey(window);
        default:
            return click(window);
        }
    }

    void printWindows() const
    {
        print("windows opened", m_opened);
        print("menus opened", m_menus);
    }

private:
    static void print(const char* what, const QMap<QString, int>& counts)
    {
        int total = 0;
        QStringList each;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            total += it.value();
            each.append(u"%1 %2"_s.arg(it.key()).arg(it.value()));
        }
        std::printf("%s: %d (%s)\n", what, total, qPrintable(each.join(u", "_s)));
    }

    int pick(int bound) { return int(m_random.bounded(bound)); }
    template <typename T> T oneOf(const QList<T>& items) { return items.at(pick(int(items.size()))); }

    void startProgram()
    {
        m_main.reset();
        m_main = std::make_unique<Form1>(m_host, m_appFolder);
        m_main->show();
    }

    // Input goes to an open popup first, as it does for a user.
    QWidget* targetWindow()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        QList<QWidget*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                windows.append(widget);
        }
        QWidget* window = windows.isEmpty() ? m_main.get() : oneOf(windows);
        window->activateWindow();
        return window;
    }

    // Windows and menus as they open, counted by their names.
    void noteWindows()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || widget->objectName().isEmpty() || m_seen.contains(widget))
                continue;
            m_seen.append(widget);
            ++(qobject_cast<QMenu*>(widget) ? m_menus : m_opened)[widget->objectName()];
        }
        m_seen.removeAll(nullptr);
    }

    // Buttons, boxes, lists, tabs and menus more often than frames and labels; Quit seldom,
    // as users do.
    QWidget* targetWidget(QWidget* window)
    {
        QList<QWidget*> all{window};
        QList<QWidget*> controls;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->isEnabled() || (widget->objectName() == u"btnQuit" && pick(10)))
                continue;
            all.append(widget);
            if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                qobject_cast<QComboBox*>(widget) || qobject_cast<QTabBar*>(widget) || qobject_cast<QMenuBar*>(widget) ||
                qobject_cast<QAbstractItemView*>(widget->parentWidget()))
                controls.append(widget);
        }
        return !controls.isEmpty() && pick(4) ? oneOf(controls) : oneOf(all);
    }

    QString click(QWidget* window)
    {
        QWidget* widget = targetWidget(window);
        const QPoint at(pick(std::max(1, widget->width())), pick(std::max(1, widget->height())));
        const QString what = describe(widget);
        if (pick(5) == 0) {
            QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
            return u"double click on "_s + what;
        }
        QTest::mouseClick(widget, Qt::LeftButton, pick(6) ? Qt::KeyboardModifiers() : Qt::ShiftModifier, at);
        return u"click on "_s + what;
    }

    // Where keys go: the window's focus, else the window.
    static QWidget* keyTarget(QWidget* window)
    {
        QWidget* focus = window->focusWidget();
        return focus && focus->isVisible() ? focus : window;
    }

    // Never the menu key or Shift+F10: a context menu runs an event loop of its own, as a modal
    // box would, and the monkey answers no menus that wait.
    QString pressKey(QWidget* window)
    {
        struct Key
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        static const QList<Key> keys{{Qt::Key_Tab, {}},
                                     {Qt::Key_Backtab, Qt::ShiftModifier},
                                     {Qt::Key_Return, {}},
                                     {Qt::Key_Enter, {}},
                                     {Qt::Key_Escape, {}},
                                     {Qt::Key_Space, {}},
                                     {Qt::Key_Up, {}},
                                     {Qt::Key_Down, {}},
                                     {Qt::Key_Left, {}},
                                     {Qt::Key_Right, {}},
                                     {Qt::Key_Home, {}},
                                     {Qt::Key_End, {}},
                                     {Qt::Key_PageUp, {}},
                                     {Qt::Key_PageDown, {}},
                                     {Qt::Key_Delete, {}},
                                     {Qt::Key_Backspace, {}},
                                     {Qt::Key_A, Qt::ControlModifier},
                                     {Qt::Key_C, Qt::ControlModifier},
                                     {Qt::Key_V, Qt::ControlModifier},
                                     {Qt::Key_X, Qt::ControlModifier},
                                     {Qt::Key_Z, Qt::ControlModifier},
                                     {Qt::Key_F, Qt::AltModifier},
                                     {Qt::Key_V, Qt::AltModifier},
                                     {Qt::Key_H, Qt::AltModifier},
                                     {Qt::Key_F1, {}},
                                     {Qt::Key_Down, Qt::AltModifier},
                                     {Qt::Key_End, Qt::ShiftModifier}};
        const Key key = oneOf(keys);
        QWidget* target = keyTarget(window);
        QTest::keyClick(target, key.key, key.modifiers);
        return u"key %1 (modifiers %2) to %3"_s.arg(int(key.key)).arg(int(key.modifiers)).arg(describe(target));
    }

    // Text with what values of a task can hold: quotes, bars, blanks first, other scripts, line
    // separators; now and then a paste of up to a few thousand characters. No "/", so a typed name cannot climb out of
    // a folder.
    QString typeText(QWidget* window)
    {
        static const QStringList pieces{u"a"_s,   u"Z"_s,    u"1"_s,      u" "_s,    u"\""_s,         u"|"_s,
                                        u"-o="_s, u"-v=0"_s, u".bat"_s,   u".css"_s, u"\\"_s,         u"C:"_s,
                                        u"ä"_s,   u"€"_s,    u"\u2028"_s, u"中"_s,   u"\U0001F600"_s, u"\t"_s};
        QString text;
        for (int n = pick(12); n >= 0; --n)
            text += oneOf(pieces);
        QWidget* target = keyTarget(window);
        if (pick(20) == 0) {
            QApplication::clipboard()->setText(text.repeated(1 + pick(200)));
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            return u"paste into "_s + describe(target);
        }
        typeInto(target, text);
        return u"typing into "_s + describe(target);
    }

    // As a keyboard of any language types: one key press with its text for each character.
    static void typeInto(QWidget* target, const QString& text)
    {
        const QPointer<QWidget> alive(target);
        for (qsizetype i = 0; i < text.size() && alive; ++i) {
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, length);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
            if (alive)
                QApplication::sendEvent(target, &release);
            i += length - 1;
        }
    }

    // The menu items of the main window; Quit now and then, and the program starts again.
    QString pickMenuItem()
    {
        QList<QAction*> items;
        for (QAction* action : m_main->findChildren<QAction*>()) {
            if (!action->objectName().isEmpty() && (action->objectName() != u"Quit" || pick(20) == 0))
                items.append(action);
        }
        QAction* item = oneOf(items);
        const QString what = u"menu item "_s + item->objectName();
        item->trigger();
        return what;
    }

    static QString describe(const QWidget* widget)
    {
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName();
        return name + u" in "_s + widget->window()->objectName();
    }

    QRandomGenerator m_random;
    MonkeyHost& m_host;
    const QString m_appFolder;
    std::unique_ptr<Form1> m_main;
    QList<QPointer<QWidget>> m_seen;
    QMap<QString, int> m_opened;
    QMap<QString, int> m_menus;
};

// Ends the run when the program has not come back from an input for HangSeconds.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] {
              while (!m_stop) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  if (m_busy && std::chrono::steady_clock::now() - m_since.load() > std::chrono::seconds(HangSeconds)) {
                      std::fprintf(stderr, "monkey: no answer for %d s\n", HangSeconds);
                      std::_Exit(3);
                  }
              }
          })
    {
    }

    ~Watchdog()
    {
        m_stop = true;
        m_thread.join();
    }

    void busy(bool busy)
    {
        m_since = std::chrono::steady_clock::now();
        m_busy = busy;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    std::atomic<std::chrono::steady_clock::time_point> m_since{std::chrono::steady_clock::now()};
    std::thread m_thread;
};

void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int seconds = arguments.value(1, u"30"_s).toInt();
    const quint32 seed = arguments.size() > 2 ? arguments.at(2).toUInt() : QRandomGenerator::system()->generate();
    std::printf("monkey: seed %u, %d s\n", seed, seconds);
    std::fflush(stdout); // also there when a hang ends the run

    QTemporaryDir sandbox;
    const QDir root(sandbox.path());
    QRandomGenerator random(seed);
    fillSandbox(root, random);
    int iterations = 0;
    qint64 slowest = 0;
    QString slowestAction;
    {
        MonkeyHost host(root.path(), seed + 1);
        Monkey monkey(seed, host, root.filePath(u"app"_s));
        Watchdog watchdog;
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < seconds * 1000LL) {
            QElapsedTimer answer;
            answer.start();
            watchdog.busy(true);
            const QString action = monkey.act();
            settle();
            watchdog.busy(false);
            if (answer.elapsed() > slowest) {
                slowest = answer.elapsed();
                slowestAction = action;
            }
            ++iterations;
        }
        std::printf("iterations: %d\n", iterations);
        monkey.printWindows();
        std::printf("boxes answered: %d\n", host.boxes);
        std::printf("batch files saved: %d; saves aimed outside the sandbox, refused: %d\n", host.saves,
                    host.refusedOutside);
    }
    std::printf("slowest answer: %lld ms (%s)\n", slowest, qPrintable(slowestAction));
    if (slowest > LongestAnswerMs) {
        std::printf("FAIL: a window took more than %lld ms to answer\n", LongestAnswerMs);
        return 1;
    }
    return 0;
}
