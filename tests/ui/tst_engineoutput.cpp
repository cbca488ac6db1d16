// The Engine Output window, where the engine has no console of its own (Linux): Run This Task
// starts the stand-in engine (a script in its place, or a Windows program through a stand-in for
// Wine) for real, and the window shows what it writes and how it ends. Neither closing the
// window nor quitting the program stops the engine. On Windows the engine opens its own console
// and no such window exists, so this test is built for Linux only.
#include "EngineStartingPlatform.h"
#include "TestFiles.h"
#include "WindowChecks.h"
#include "ui/Form1.h"
#include "ui/PlainTextBox.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int EngineTimeoutMs = 20000;
const char* const QuitMidRun = "--quit-mid-run";

// An environment variable set for one test, restored afterwards.
class EnvironmentForTest
{
public:
    EnvironmentForTest(const char* name, const QByteArray& value)
        : m_name(name), m_saved(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentForTest()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char* const m_name;
    const QByteArray m_saved;
    const bool m_wasSet;
};

// The main window with the stand-in engine in its program folder, a task that writes into a
// folder of its own and verbose mode on, so the engine tells its progress.
struct ProgramWithEngine
{
    EngineStartingPlatform platform;
    std::unique_ptr<Form1> form;

    void start(const QString& appFolder, const QString& outputFolder)
    {
        platform.host = HostConventions::host();
        form = std::make_unique<Form1>(platform, appFolder);
        form->settings().chkVerboseMode = 1;
        form->showSettings();
        form->setOutputFolder(outputFolder);
        form->refresh();
        form->show();
    }

    QString line() const { return form->findChild<CommandLineBox*>(u"txtCommandLineOptions"_s)->commandLine(); }

    // Run This Task, confirmed; the newest Engine Output window, if one opened.
    QDialog* run()
    {
        platform.answers = {Platform::Answer::Ok};
        form->findChild<QPushButton*>(u"btnRunTask"_s)->click();
        const QList<QDialog*> windows = outputWindows();
        return windows.isEmpty() ? nullptr : windows.last();
    }

    QList<QDialog*> outputWindows() const
    {
        QList<QDialog*> windows = form->findChildren<QDialog*>(u"frmEngineOutput"_s);
        windows.removeIf([](const QDialog* window) { return !window->isVisible(); });
        return windows;
    }
};

PlainTextBox* outputBox(const QDialog* window)
{
    return window->findChild<PlainTextBox*>(u"txtEngineOutput"_s);
}

QString outputOf(const QDialog* window)
{
    const LogDocument* document = outputBox(window)->document();
    return document->text(0, document->size());
}

QString statusOf(const QDialog* window)
{
    return window->findChild<QLabel*>(u"lblEngineStatus"_s)->text();
}

const QString Running = u"Running\u2026"_s;
const QString EndedWell = u"Ended with exit status 0"_s;
const QString VerboseOutput = u"Documenting Project1\n"
                              u"Parchwise: warning: no input files, so only the databases are documented\n"
                              u"Documentation generation took 2 seconds.\n"_s;

bool logIsComplete(const QString& outputFolder)
{
    return contentOf(outputFolder + u"/Project1.log"_s).contains("DOCUMENTATION GENERATION COMPLETE");
}

// The program as a user runs it, in a process of its own: Run This Task, and Quit while the
// engine is still at work, once its first words are in the window.
int quitMidRun(const QString& appFolder, const QString& outputFolder)
{
    ProgramWithEngine program;
    program.start(appFolder, outputFolder);
    QDialog* window = program.run();
    const bool running =
        window && QTest::qWaitFor([&] { return outputOf(window).startsWith(u"Documenting"_s); }, EngineTimeoutMs);
    if (!running || statusOf(window) != Running)
        return 1;
    program.form->findChild<QPushButton*>(u"btnQuit"_s)->click();
    return 0;
}

} // namespace

class EngineOutputTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_appFolder;
    std::unique_ptr<QTemporaryDir> m_output;
    std::unique_ptr<QTemporaryDir> m_temporary; // the system's temporary folder, where the output goes
    std::unique_ptr<EnvironmentForTest> m_temporaryFolder;
    std::unique_ptr<ProgramWithEngine> m_program;

    QString engine() const { return m_appFolder->filePath(u"Parchwise.exe"_s); }
    QStringList temporaryFiles() const { return QDir(m_temporary->path()).entryList(QDir::Files); }

private Q_SLOTS:
    void init()
    {
        m_appFolder = std::make_unique<QTemporaryDir>();
        m_output = std::make_unique<QTemporaryDir>();
        m_temporary = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_ENGINE), engine()));
        m_temporaryFolder = std::make_unique<EnvironmentForTest>("TMPDIR", QFile::encodeName(m_temporary->path()));
        m_program = std::make_unique<ProgramWithEngine>();
        m_program->start(QDir::toNativeSeparators(m_appFolder->path()), m_output->path());
        QVERIFY(QTest::qWaitForWindowExposed(m_program->form.get()));
    }

    void cleanup()
    {
        m_program.reset();
        m_temporaryFolder.reset();
    }

    // Standard output and error, in the order written, and the end: an exit status, or the
    // signal that ended the engine.
    void theWindowShowsWhatTheEngineWroteAndHowItEnded_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: the stand-in engine
        QTest::addColumn<QString>("edit");      // added to the command line by hand
        QTest::addColumn<int>("verbose");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("status");
        const QString killed =
            u"Ended by signal %1 (%2)"_s.arg(SIGKILL).arg(QString::fromLocal8Bit(strsignal(SIGKILL)));
        QTest::addRow("progress and a warning") << QByteArray() << QString() << 1 << VerboseOutput << EndedWell;
        QTest::addRow("nothing to say") << QByteArray() << QString() << 0 << QString() << EndedWell;
        QTest::addRow("an option refused") << QByteArray() << u"--bogus=1"_s << 1
                                           << u"Parchwise: unknown option --bogus\n"_s << u"Ended with exit status 2"_s;
        QTest::addRow("killed") << "#!/bin/sh\necho 'half way'\nkill -KILL $$\n"_ba << QString() << 1 << u"half way\n"_s
                                << killed;
    }

    void theWindowShowsWhatTheEngineWroteAndHowItEnded()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, edit);
        QFETCH(int, verbose);
        QFETCH(QString, output);
        QFETCH(QString, status);
        if (!script.isEmpty())
            QVERIFY(QFile::remove(engine()) && writeFile(engine(), script, Executable));
        m_program->form->settings().chkVerboseMode = verbose;
        m_program->form->showSettings();
        m_program->form->refresh();
        const QString line = m_program->line() + edit;
        m_program->form->findChild<CommandLineBox*>(u"txtCommandLineOptions"_s)->setCommandLine(line);

        QDialog* window = m_program->run();

        QVERIFY(window);
        QCOMPARE(window->windowTitle(), u"Engine Output"_s);
        QCOMPARE(window->findChild<QLineEdit*>(u"txtCommandLine"_s)->text(), line);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(window), status, EngineTimeoutMs);
        QCOMPARE(outputOf(window), output);
        QCOMPARE(window->findChild<QLabel*>(u"lblEngineStatus"_s)->accessibleName(), status);
        QCOMPARE(m_program->platform.messages.size(), 1); // the confirmation alone
    }

    // The window shows the engine's words before it ends, leaves the main window usable, and
    // keeps the output where only the user can read it.
    void theOutputShowsAsItComes()
    {
        const EnvironmentForTest slow("STANDIN_SLOW_MS", "3000");
        QDialog* window = m_program->run();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(outputOf(window).startsWith(u"Documenting Project1\n"_s), EngineTimeoutMs);
        QCOMPARE(statusOf(window), Running);

        QVERIFY(!window->isModal());
        QCOMPARE(window->parentWidget(), m_program->form.get());
        auto* projectName = m_program->form->findChild<QLineEdit*>(u"txtProjectName"_s);
        QTest::keyClicks(projectName, u"X"_s);
        QCOMPARE(projectName->text(), u"Project1X"_s);
        const QStringList files = temporaryFiles();
        QCOMPARE(files.size(), 1);
        const QFile::Permissions permissions = QFile::permissions(m_temporary->filePath(files.first()));
        QVERIFY(!(permissions & (QFile::ReadGroup | QFile::ReadOther)));

        QTRY_COMPARE_WITH_TIMEOUT(statusOf(window), EndedWell, EngineTimeoutMs);
        QCOMPARE(outputOf(window), VerboseOutput);
        window->close();
        QTRY_COMPARE(temporaryFiles(), QStringList());
    }

    // The window opens beside the main window, whole on the screen, where the buttons the user
    // needs next (View Logfile above all) stay in view.
    void theWindowLeavesTheButtonsInView()
    {
        QDialog* window = m_program->run();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const QString& name : {u"btnRunTask"_s, u"btnViewOutput"_s, u"btnViewLogfile"_s, u"btnQuit"_s}) {
            const auto* button = m_program->form->findChild<QPushButton*>(name);
            const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
            QVERIFY2(!window->frameGeometry().intersects(onScreen), qPrintable(name));
        }
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    }

    // A later run opens a window of its own beside the first, which keeps its run's output.
    void aSecondRunOpensASecondWindow()
    {
        QDialog* first = m_program->run();
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(first), EndedWell, EngineTimeoutMs);
        m_program->form->settings().chkVerboseMode = 0;
        m_program->form->showSettings();
        m_program->form->refresh();

        QDialog* second = m_program->run();

        QVERIFY(second && second != first);
        QCOMPARE(m_program->outputWindows().size(), 2);
        QVERIFY(second->pos() != first->pos());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(second), EndedWell, EngineTimeoutMs);
        QCOMPARE(outputOf(second), QString());
        QCOMPARE(outputOf(first), VerboseOutput);
        QCOMPARE(m_program->platform.startedCommands.size(), 2);
    }

    void closingTheWindowLeavesTheEngineRunning()
    {
        const EnvironmentForTest slow("STANDIN_SLOW_MS", "3000");
        QDialog* window = m_program->run();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(outputOf(window).startsWith(u"Documenting"_s), EngineTimeoutMs);

        window->findChild<QPushButton*>(u"btnClose"_s)->click();

        QTRY_VERIFY(m_program->outputWindows().isEmpty());
        QTRY_COMPARE(temporaryFiles(), QStringList()); // the engine writes on into a file no folder lists
        QVERIFY(!logIsComplete(m_output->path()));
        QTRY_VERIFY_WITH_TIMEOUT(logIsComplete(m_output->path()), EngineTimeoutMs);
    }

    // The program, in a process of its own, quits while the engine pauses half-way; the engine
    // goes on to write the rest of its output and of its log.
    void quittingLeavesTheEngineRunning()
    {
        m_program.reset();
        const QTemporaryDir output;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"STANDIN_SLOW_MS"_s, u"5000"_s);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(QuitMidRun), m_appFolder->path(), output.path()});

        QVERIFY(program.waitForFinished(EngineTimeoutMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!logIsComplete(output.path()));
        QCOMPARE(temporaryFiles(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(logIsComplete(output.path()), EngineTimeoutMs);
    }

    // Wine starts, but cannot run the program: what it says, and its exit status, show in the
    // window.
    void aWineStartWhoseProgramFailsShowsTheFailure()
    {
        const QTemporaryDir bin;
        QVERIFY(QFile::remove(engine()) && writeFile(engine(), "MZ\x90\0\3\0"_ba, Readable));
        QVERIFY(writeFile(bin.filePath(u"wine"_s),
                          "#!/bin/sh\nprintf 'wine: Bad EXE format for %s.\\n' \"$1\" >&2\nexit 53\n", Executable));
        const EnvironmentForTest path("PATH", QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"));

        QDialog* window = m_program->run();

        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(window), u"Ended with exit status 53"_s, EngineTimeoutMs);
        QCOMPARE(outputOf(window), u"wine: Bad EXE format for %1.\n"_s.arg(engine()));
    }

    // A program that cannot be started at all is reported in a box, as before, and leaves no
    // window and no file behind.
    void aProgramThatCannotStartOpensNoWindow()
    {
        QVERIFY(QFile::remove(engine()));

        QVERIFY(!m_program->run());

        QCOMPARE(m_program->platform.messages.size(), 2);
        QCOMPARE(m_program->platform.messages.last().message.text,
                 u"The program %1 could not be started: %2"_s.arg(engine(), qt_error_string(ENOENT)));
        QCOMPARE(temporaryFiles(), QStringList());
    }

    // Every control is named for screen readers, every caption fits, and the output takes no
    // typing: it is what the engine wrote.
    void theWindowIsNamedAndReadOnly()
    {
        QDialog* window = m_program->run();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(window), EndedWell, EngineTimeoutMs);
        verifyEveryControlIsNamed(window);
        verifyEveryCaptionFits(window);
        QVERIFY(window->findChild<QLineEdit*>(u"txtCommandLine"_s)->isReadOnly());

        PlainTextBox* box = outputBox(window);
        box->setFocus();
        QTest::keyClicks(box, u"typed"_s);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(outputOf(window), VerboseOutput);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box->selectedText(), VerboseOutput);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], QuitMidRun) == 0)
        return quitMidRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    EngineOutputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_engineoutput.moc"
