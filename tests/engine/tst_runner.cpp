/*
 * Tests the run step that starts the engine: checking the HTML Help compiler and the input files,
 * asking for confirmation, then starting the composed or typed command line. It also covers the
 * status line for how the engine ended, an empty command line, and opening the output folder. Each
 * test wires a scripted FakePlatform, which supplies canned answers, start errors and runs, to a
 * TaskWindow whose settings compose the command line. The test then calls RunTask or ViewOutput
 * and compares the boxes shown, the paths tested and the commands started. Expected paths are
 * written with "%1" and resolved against a temporary folder that is emptied after every test.
 */
#include "core/CommandLine.h"
#include "engine/EngineRunner.h"
#include "platform/FakePlatform.h"
#include "platform/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Needed so Platform::Message and lists of it can be QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(Platform::Message)

namespace {

// The application folder that both ResetSettings and RefreshCommandLine are given, so the composed
// line starts the program from here, as in C:\Tools\Doc\Parchwise.exe.
const QString AppFolder = u"C:\\Tools\\Doc"_s;

// The main window's part in a run: its task, and the line that a click on the HTML Help
// check box recomposes.
class TaskWindow : public RunnerWindow
{
public:
    // The task as the window holds it; tests set its fields and then call recompose so that line
    // matches them.
    TaskSettings settings;
    // The command line RunTask reads and starts; a test may overwrite it after recompose to act as
    // a hand-edited line.
    QString line;
    QList<std::pair<std::shared_ptr<ProgramRun>, QString>> outputsShown; // run and command line

    explicit TaskWindow(const FakePlatform& platform) : m_platform(platform)
    {
        ResetSettings(settings, AppFolder, platform.conventions());
    }

    // Only the line is kept from the composition result; settings are left as they are.
    void recompose() { line = RefreshCommandLine(settings, AppFolder, m_platform.conventions()).line; }

    QWidget* owner() override { return nullptr; }
    int chkHTMLHelpOutput() const override { return settings.chkHTMLHelpOutput; }
    QString txtHHCLocation() const override { return settings.txtHHCLocation; }
    QStringList ListInputFolders() const override { return settings.ListInputFolders; }
    QString txtCommandLineOptions() const override { return line; }
    void uncheckHTMLHelpOutput() override
    {
        // Clearing the box recomposes at once, so every later read of txtCommandLineOptions
        // carries the switched-off HTML Help item.
        settings.chkHTMLHelpOutput = 0;
        recompose();
    }
    void showEngineOutput(std::shared_ptr<ProgramRun> run, const QString& commandLine) override
    {
        outputsShown.append({run, commandLine});
    }

private:
    // Held by reference; the platform must outlive the window, as it does in every test here.
    const FakePlatform& m_platform;
};

// A scripted host that also notes every path it is asked about.
class ObservedHost : public FakePlatform
{
public:
    // Mutable because fileExists is const; the paths are appended in call order, so tests can
    // check both which paths are probed and in what sequence.
    mutable QStringList tested;

    bool fileExists(const QString& path) const override
    {
        tested.append(path);
        return FakePlatform::fileExists(path);
    }
};

// What the window showed while a box was up.
struct Snapshot
{
    // The box's value of chkHTMLHelpOutput when a message was shown.
    int htmlHelpOutput;
    QString line;
};

// Expected compiler warning; the compiler text may hold "%1", which here() replaces only after the
// message is built.
Platform::Message compilerBox(const QString& compiler)
{
    return {u"The HTML Help Compiler "_s + compiler +
                u" cannot be found, so HTML Help documentation will not be created"_s,
            u"Parchwise Configurator"_s};
}

Platform::Message inputBox(const QString& file)
{
    return {u"The Input File "_s + file + u" cannot be found, so the Parchwise will not be run"_s, u"Parchwise"_s};
}

// The only box with OkCancel buttons, so the test answers Cancel to it alone when the row
// declines.
const Platform::Message Confirmation{
    u"Run the Parchwise with these options?\r\nNote that files in the output folder may be overwritten!"_s,
    u"Parchwise"_s, Platform::Icon::None, Platform::Buttons::OkCancel};

// Texts alone are compared first, so a failure shows which wording differs before the full
// messages, titles and buttons included, are compared.
QStringList textsOf(const QList<Platform::Message>& messages)
{
    QStringList texts;
    for (const Platform::Message& message : messages)
        texts.append(message.text);
    return texts;
}

QList<Platform::Message> shown(const FakePlatform& platform)
{
    QList<Platform::Message> messages;
    for (const FakePlatform::ShownMessage& shownMessage : platform.messages)
        messages.append(shownMessage.message);
    return messages;
}

} // namespace

class RunnerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // "%1" in a row stands for the test's own folder.
    QString here(const QString& text) const { return QString(text).replace(u"%1"_s, m_folder.path()); }
    // Used for input lists and expected tested paths, so every "%1" becomes the temporary folder.
    QStringList here(const QStringList& texts) const
    {
        QStringList result;
        for (const QString& text : texts)
            result.append(here(text));
        return result;
    }
    Platform::Message here(Platform::Message message) const
    {
        message.text = here(message.text);
        return message;
    }

    // Names ending in "/" become folders, the others empty files.
    void create(const QStringList& names) const
    {
        // Rows list files relative to the temporary folder, for example "Workshop/" makes a folder
        // and "hhc.exe" makes an empty file.
        for (const QString& name : names) {
            if (name.endsWith(u'/'))
                QVERIFY(QDir(m_folder.path()).mkpath(name));
            else
                QVERIFY(QFile(m_folder.filePath(name)).open(QIODevice::WriteOnly));
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // Runs after each data row; without it, files made for one row would make paths exist in the
    // next.
    void cleanup()
    {
        QDir folder(m_folder.path());
        for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QVERIFY(QFileInfo(folder.filePath(entry)).isDir() ? QDir(folder.filePath(entry)).removeRecursively()
                                                              : folder.remove(entry));
    }

    void runChecksConfirmsAndStarts_data()
    {
        QTest::addColumn<int>("htmlHelp");
        QTest::addColumn<QString>("compiler");        // txtHHCLocation
        // When set, it replaces the host's default compiler path, so a row can place the default
        // compiler in the temporary folder.
        QTest::addColumn<QString>("defaultCompiler"); // empty: the Windows one, which is missing here
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("typedLine"); // empty: the composed line
        QTest::addColumn<QList<Platform::Message>>("messages");
        // Every path passed to fileExists, in order; a path left out here must never be probed.
        QTest::addColumn<QStringList>("tested");
        QTest::addColumn<bool>("started");
        // The HTML Help setting expected at every box and after the run; 0 when a missing compiler
        // made the run switch it off.
        QTest::addColumn<int>("htmlHelpAfter");

        using Messages = QList<Platform::Message>;
        const QStringList none;
        // With HTML Help off, the compiler path is never probed even though it names a missing
        // file.
        QTest::addRow("HTML Help off tests no compiler")
            << 0 << u"%1/Workshop/hhc.exe"_s << QString() << QStringList{u"Shop.vbp"_s} << QStringList{u"%1/Shop.vbp"_s}
            << true << QString() << Messages{Confirmation} << QStringList{u"%1/Shop.vbp"_s} << true << 0;
        QTest::addRow("default compiler present")
            << 1 << QString() << u"%1/hhc.exe"_s << QStringList{u"hhc.exe"_s, u"Shop.vbp"_s}
            << QStringList{u"%1/Shop.vbp"_s} << true << QString() << Messages{Confirmation}
            << QStringList{u"%1/hhc.exe"_s, u"%1/Shop.vbp"_s} << true << 1;
        // No file is created, so the Windows default compiler path is probed and reported, HTML
        // Help is switched off, and the run still goes on to the confirmation.
        QTest::addRow("default compiler missing")
            << 1 << QString() << QString() << none << none << true << QString()
            << Messages{{u"The HTML Help Compiler C:\\Program Files\\HTML Help Workshop\\hhc.exe cannot be found, so "
                         u"HTML Help documentation will not be created"_s,
                         u"Parchwise Configurator"_s},
                        Confirmation}
            << QStringList{u"C:\\Program Files\\HTML Help Workshop\\hhc.exe"_s} << true << 0;
        QTest::addRow("given compiler missing")
            << 1 << u"C:/Progra~1/HTMLHe~1/hhc.exe"_s << QString() << none << none << true << QString()
            << Messages{{u"The HTML Help Compiler C:/Progra~1/HTMLHe~1/hhc.exe cannot be found, so HTML Help "
                         u"documentation will not be created"_s,
                         u"Parchwise Configurator"_s},
                        Confirmation}
            << QStringList{u"C:/Progra~1/HTMLHe~1/hhc.exe"_s} << true << 0;
        QTest::addRow("given compiler present")
            << 1 << u"%1/hhc.exe"_s << QString() << QStringList{u"hhc.exe"_s} << none << true << QString()
            << Messages{Confirmation} << QStringList{u"%1/hhc.exe"_s} << true << 1;
        // A folder at the compiler path is expected to count as missing, as a missing file would.
        QTest::addRow("compiler naming a folder")
            << 1 << u"%1/Workshop"_s << QString() << QStringList{u"Workshop/"_s} << none << true << QString()
            << Messages{compilerBox(u"%1/Workshop"_s), Confirmation} << QStringList{u"%1/Workshop"_s} << true << 0;
        QTest::addRow("no input files goes straight to the confirmation")
            << 0 << QString() << QString() << none << none << true << QString() << Messages{Confirmation} << none
            << true << 0;
        QTest::addRow("input naming a folder")
            << 0 << QString() << QString() << QStringList{u"Projects/"_s} << QStringList{u"%1/Projects"_s} << true
            << QString() << Messages{inputBox(u"%1/Projects"_s)} << QStringList{u"%1/Projects"_s} << false << 0;
        // Gone.vbp is missing, so checking stops there: Lost.vbg is never probed and nothing is
        // started.
        QTest::addRow("only the first missing input is reported")
            << 0 << QString() << QString() << QStringList{u"Shop.vbp"_s}
            << QStringList{u"%1/Shop.vbp"_s, u"%1/Gone.vbp"_s, u"%1/Lost.vbg"_s} << true << QString()
            << Messages{inputBox(u"%1/Gone.vbp"_s)} << QStringList{u"%1/Shop.vbp"_s, u"%1/Gone.vbp"_s} << false << 0;
        QTest::addRow("cancel starts nothing") << 0 << QString() << QString() << none << none << false << QString()
                                               << Messages{Confirmation} << none << false << 0;
        // A missing compiler does not stop the run, but a missing input then stops it before the
        // confirmation.
        QTest::addRow("compiler missing, then an input")
            << 1 << u"%1/hhc.exe"_s << QString() << none << QStringList{u"%1/Gone.vbp"_s} << true << QString()
            << Messages{compilerBox(u"%1/hhc.exe"_s), inputBox(u"%1/Gone.vbp"_s)}
            << QStringList{u"%1/hhc.exe"_s, u"%1/Gone.vbp"_s} << false << 0;
        QTest::addRow("compiler missing, then cancel")
            << 1 << u"%1/hhc.exe"_s << QString() << none << none << false << QString()
            << Messages{compilerBox(u"%1/hhc.exe"_s), Confirmation} << QStringList{u"%1/hhc.exe"_s} << false << 0;
        // With HTML Help off nothing recomposes the line, so the typed text, quotes and odd
        // characters included, must reach startedCommands unchanged.
        QTest::addRow("a hand-edited line is started as typed")
            << 0 << QString() << QString() << none << none << true
            << u"\"C:\\Tools\\Doc\\Parchwise.exe\"  --v=0 --project=\"mine; del *\" extra"_s << Messages{Confirmation}
            << none << true << 0;
    }

    void runChecksConfirmsAndStarts()
    {
        QFETCH(int, htmlHelp);
        QFETCH(QString, compiler);
        QFETCH(QString, defaultCompiler);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, inputs);
        QFETCH(bool, confirm);
        QFETCH(QString, typedLine);
        QFETCH(QList<Platform::Message>, messages);
        QFETCH(QStringList, tested);
        QFETCH(bool, started);
        QFETCH(int, htmlHelpAfter);
        create(existing);

        ObservedHost platform;
        platform.host = HostConventions::windows();
        // A real compiler at the default path would change which boxes appear, so such rows are
        // skipped rather than failed.
        if (htmlHelp == 1 && compiler.isEmpty() && defaultCompiler.isEmpty() &&
            QFileInfo(platform.host.defaultCompilerPath).isFile())
            QSKIP("HTML Help Workshop is installed where the program looks for it by default");
        if (!defaultCompiler.isEmpty())
            platform.host.defaultCompilerPath = here(defaultCompiler);
        // One answer is queued per expected box in the same order, Cancel only for the
        // confirmation of a declining row.
        for (const Platform::Message& message : std::as_const(messages))
            platform.answers.append(message == Confirmation && !confirm ? Platform::Answer::Cancel
                                                                        : Platform::Answer::Ok);
        TaskWindow window(platform);
        window.settings.chkHTMLHelpOutput = htmlHelp;
        window.settings.txtHHCLocation = here(compiler);
        window.settings.ListInputFolders = here(inputs);
        // Composes the line from the row's settings before an optional typed line replaces it.
        window.recompose();
        if (!typedLine.isEmpty())
            window.line = typedLine;
        QList<Snapshot> snapshots;
        // Records the window's state at the moment each box appears, to prove the HTML Help
        // switch-off happened before any box.
        platform.onMessage = [&](const Platform::Message&) {
            snapshots.append({window.settings.chkHTMLHelpOutput, window.line});
        };

        RunTask(platform, window);

        QList<Platform::Message> expected;
        for (const Platform::Message& message : std::as_const(messages))
            expected.append(here(message));
        QCOMPARE(textsOf(shown(platform)), textsOf(expected));
        QCOMPARE(shown(platform), expected);
        QCOMPARE(platform.tested, here(tested));
        // The started command is compared with the window's line after the run, which reflects any
        // recompose caused by unchecking HTML Help.
        QCOMPARE(platform.startedCommands, started ? QStringList{window.line} : QStringList());
        if (!typedLine.isEmpty())
            QCOMPARE(window.line, typedLine);
        // HTML Help output is switched off before the first box shows, and stays off.
        const QString htmlHelpItem = u" --hh=%1 "_s.arg(htmlHelpAfter);
        // Adds the state after the run, so the check also covers the end and rows that showed no
        // box.
        snapshots.append({window.settings.chkHTMLHelpOutput, window.line});
        for (const Snapshot& snapshot : std::as_const(snapshots)) {
            QCOMPARE(snapshot.htmlHelpOutput, htmlHelpAfter);
            // A typed line is never recomposed, so the --hh item is only required of composed
            // lines.
            QVERIFY2(!typedLine.isEmpty() || snapshot.line.contains(htmlHelpItem), qPrintable(snapshot.line));
        }
    }

    void aFailedStartNamesTheProgramAndTheReason()
    {
        FakePlatform platform;
        platform.host = HostConventions::windows();
        platform.startError = u"The system cannot find the file specified."_s;
        TaskWindow window(platform);
        window.recompose();

        RunTask(platform, window);

        // Two boxes: the confirmation, then the start failure.
        QCOMPARE(platform.messages.size(), 2);
        // The failure names the program as composed from AppFolder, followed by the platform's
        // error text.
        const Platform::Message expected{u"The program C:\\Tools\\Doc\\Parchwise.exe could not be started: The system "
                                         u"cannot find the file specified."_s,
                                         u"Parchwise Configurator"_s};
        QCOMPARE(platform.messages.last().message.text, expected.text);
        QCOMPARE(platform.messages.last().message, expected);
    }

    void theEngineOutputIsShownWhereTheHostGivesIt_data()
    {
        QTest::addColumn<bool>("hostGivesOutput");
        QTest::addColumn<bool>("startFails");
        QTest::addRow("Linux: the output is ours to show") << true << false;
        QTest::addRow("Windows: the engine has a console of its own") << false << false;
        QTest::addRow("a failed start has no output") << true << true;
    }

    void theEngineOutputIsShownWhereTheHostGivesIt()
    {
        QFETCH(bool, hostGivesOutput);
        QFETCH(bool, startFails);
        FakePlatform platform;
        // A run backed by a file in the temporary folder; it is handed out only when the row has
        // the host give output.
        std::shared_ptr<ProgramRun> run = std::make_shared<ProgramRun>(m_folder.filePath(u"output.txt"_s));
        if (hostGivesOutput)
            platform.startRun = [run] { return run; };
        if (startFails)
            platform.startError = u"No such file or directory"_s;
        TaskWindow window(platform);
        window.recompose();

        RunTask(platform, window);

        // Output is shown only when the host returned a run and the start did not fail; for
        // example, the Windows row returns no run and so shows nothing.
        const bool shown = hostGivesOutput && !startFails;
        QCOMPARE(window.outputsShown.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(window.outputsShown.first().first, run);
            QCOMPARE(window.outputsShown.first().second, window.line);
        }
        QCOMPARE(platform.messages.size(), startFails ? 2 : 1); // the confirmation, and the failure
    }

    void theStatusLineSaysHowTheEngineEnded_data()
    {
        QTest::addColumn<std::optional<ProgramEnd>>("end");
        QTest::addColumn<QString>("statusLine");
        // No end yet means the engine is still running.
        QTest::addRow("running") << std::optional<ProgramEnd>() << u"Running\u2026"_s;
        QTest::addRow("success") << std::optional(ProgramEnd{0, 0, {}}) << u"Ended with exit status 0"_s;
        QTest::addRow("failure") << std::optional(ProgramEnd{2, 0, {}}) << u"Ended with exit status 2"_s;
        // A nonzero second field reports the signal, with its name in parentheses, instead of an
        // exit status.
        QTest::addRow("killed") << std::optional(ProgramEnd{0, 9, u"Killed"_s}) << u"Ended by signal 9 (Killed)"_s;
        // The fourth field false means the end was seen but its exit status was not obtained, so
        // no number is given.
        QTest::addRow("status taken by another")
            << std::optional(ProgramEnd{0, 0, {}, false}) << u"Ended; its exit status is unknown"_s;
    }

    void theStatusLineSaysHowTheEngineEnded()
    {
        QFETCH(std::optional<ProgramEnd>, end);
        QFETCH(QString, statusLine);
        QCOMPARE(EngineStatusLine(end), statusLine);
    }

    void anEmptyLineSaysThereIsNoProgram_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addRow("empty") << QString();
        QTest::addRow("blanks") << u"   "_s;
    }

    void anEmptyLineSaysThereIsNoProgram()
    {
        QFETCH(QString, line);
        FakePlatform platform;
        TaskWindow window(platform);
        // No recompose is called, so the line stays empty or blank, exactly as the row gives it.
        window.line = line;

        RunTask(platform, window);

        // The confirmation is still asked first, and the empty-line box follows it.
        QCOMPARE(shown(platform), (QList<Platform::Message>{Confirmation,
                                                            {u"There is no program to start: the command line is "
                                                             u"empty."_s,
                                                             u"Parchwise Configurator"_s}}));
        QVERIFY(platform.startedCommands.isEmpty());
    }

    void viewOutputSpeaksOnlyWhenTheHostIsSilent_data()
    {
        QTest::addColumn<QString>("reason"); // empty: the host opened the folder or spoke itself
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("opened") << QString() << QStringList();
        QTest::addRow("missing folder") << u"it does not exist"_s
                                        << QStringList{u"The Output Folder http://x cannot be opened: it does not "
                                                       u"exist"_s};
    }

    void viewOutputSpeaksOnlyWhenTheHostIsSilent()
    {
        QFETCH(QString, reason);
        QFETCH(QStringList, texts);
        FakePlatform platform;
        if (!reason.isEmpty())
            platform.folderError = reason;

        // No owner widget is passed, and the target is not a local folder path.
        ViewOutput(platform, nullptr, u"http://x"_s);

        // The host is always asked to open the folder, and no shell target is ever used instead.
        QCOMPARE(platform.openedFolders, QStringList{u"http://x"_s});
        QVERIFY(platform.shellTargets.isEmpty());
        QCOMPARE(textsOf(shown(platform)), texts);
        for (const Platform::Message& message : shown(platform))
            QCOMPARE(message, (Platform::Message{message.text, u"Parchwise Configurator"_s}));
    }
};

// Runs without a GUI application, which is enough because TaskWindow has no real widget and its
// owner is nullptr.
QTEST_GUILESS_MAIN(RunnerTest)
#include "tst_runner.moc"
