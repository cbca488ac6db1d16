// What the platform layer does on a POSIX host: its drives, short paths, permissions and
// owners, starting the engine (directly, or through Wine for a Windows program) and opening
// folders through the desktop.
#include "TestFiles.h"

#include "core/CommandLine.h"
#include "platform/FileAccess.h"
#include "platform/ProgramRun.h"
#include "platform/QtPlatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A PATH for one test, restored afterwards.
class PathForTest
{
public:
    explicit PathForTest(const QString& path) : m_saved(qgetenv("PATH")) { qputenv("PATH", path.toLocal8Bit()); }
    ~PathForTest() { qputenv("PATH", m_saved); }

private:
    const QByteArray m_saved;
};

// A stand-in for Wine in a folder of its own: it writes the arguments it got, one a
// line, into wine.args beside itself.
bool installFakeWine(const QString& folder)
{
    const QString script = u"#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > "
                           u"\"${0%/*}/wine.args\"\n"_s;
    return writeFile(folder + u"/wine"_s, script.toUtf8(), Executable);
}

QStringList linesOf(const QString& path)
{
    const QByteArray content = contentOf(path);
    return content.isEmpty() ? QStringList() : QString::fromUtf8(content.chopped(1)).split(u'\n');
}

// "nobody" on Debian: a user who owns none of the test's files.
constexpr uid_t Nobody = 65534;

struct stat statusOf(const QString& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Runs a file operation as a user who may not create files in `folder`: as such a user for
// the file system when the test runs as the superuser, else with the folder made read-only.
// Nullopt when neither can be arranged.
template <typename Operation>
std::optional<std::invoke_result_t<Operation>> withoutNewFilesIn(const QString& folder, Operation operation)
{
    if (::geteuid() != 0) {
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        auto result = operation();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        return result;
    }
#ifdef Q_OS_LINUX
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::setfsgid(Nobody);
    ::setfsuid(Nobody);
    const bool switched = ::setfsuid(uid_t(-1)) == Nobody;
    std::optional<std::invoke_result_t<Operation>> result;
    if (switched)
        result = operation();
    ::setfsuid(0);
    ::setfsgid(0);
    return result;
#else
    return std::nullopt;
#endif
}

} // namespace

// Takes the file addresses the desktop is asked to open, so no file manager starts.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class PosixHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A writable file in a folder that takes no new file is rewritten in place, where the
    // atomic way through a temporary file beside it is barred.
    void aFolderThatTakesNoNewFilesStillLetsItsFileBeRewritten()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"keep.bat"_s);
        QVERIFY(writeFile(path, "old line that is longer\r\n", Readable));
        QVERIFY(QFile::setPermissions(path, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup |
                                                QFile::ReadOther | QFile::WriteOther));
        const struct stat before = statusOf(path);
        const auto written = withoutNewFilesIn(folder.path(), [&] { return ReplaceFile(path, "new\r\n"); });
        if (!written)
            QSKIP("cannot take away the right to create files here");
        QCOMPARE(*written, std::nullopt);
        QCOMPARE(contentOf(path), QByteArray("new\r\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"keep.bat"_s});
        const struct stat after = statusOf(path);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
    }

    // The replacement keeps the file's mode and, as far as the system lets us, its owner and group.
    void aReplacedFileKeepsItsModeAndOwner()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"keep.bat"_s);
        QVERIFY(writeFile(path, "old\r\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
        const struct stat before = statusOf(path);
        QCOMPARE(ReplaceFile(path, "new\r\n"), std::nullopt);
        QCOMPARE(contentOf(path), QByteArray("new\r\n"));
        const struct stat after = statusOf(path);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QVERIFY(after.st_ino != before.st_ino); // replaced, not rewritten
    }

    void theHostOffersItsRootAndHome()
    {
        const QtPlatform platform;
        QStringList names;
        for (const Platform::Drive& drive : platform.drives()) {
            names.append(drive.name);
            QVERIFY2(!drive.name.startsWith(u"/proc"_s) && !drive.name.startsWith(u"/sys"_s), qPrintable(drive.name));
        }
        QVERIFY(names.contains(u"/"_s) && names.contains(QDir::homePath()));
        QVERIFY(platform.driveReady(u"/"_s));
        QVERIFY(!platform.driveReady(u"/no/such/volume"_s));
    }

    void anExistingFileIsItsOwnShortPath()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"Shop.vbp"_s);
        QVERIFY(writeFile(file, "", Readable));
        QCOMPARE(QtPlatform().shortPath(file), std::optional(file));
    }

    void startsANativeEngineDirectlyWithoutAShell()
    {
        QTemporaryDir appFolder;
        QTemporaryDir output;
        QTemporaryDir bin;
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_ENGINE), appFolder.filePath(u"Parchwise.exe"_s)));
        QVERIFY(installFakeWine(bin.path()));
        const PathForTest path(bin.path() + u":"_s + qEnvironmentVariable("PATH"));
        QtPlatform platform;
        TaskSettings settings;
        ResetSettings(settings, appFolder.path(), platform.conventions());
        settings.txtOutputFolder = output.path();
        settings.txtProjectName = u"Shop; touch hacked"_s;

        const QString line = RefreshCommandLine(settings, appFolder.path(), platform.conventions()).line;
        QCOMPARE(platform.startProcess(line).failure, std::nullopt);
        QTRY_VERIFY(QFile::exists(output.filePath(u"Shop; touch hacked.log"_s)));
        QVERIFY(!QFile::exists(u"hacked"_s));
        QVERIFY(!QFile::exists(bin.filePath(u"wine.args"_s)));
    }

#ifdef Q_OS_LINUX
    // A run that has ended keeps nothing of ours open, also before the next run starts.
    void aFinishedRunLeavesNoDescriptorOpen()
    {
        const auto openDescriptors = [] { return QDir(u"/proc/self/fd"_s).entryList(QDir::System).size(); };
        QtPlatform platform;
        const qsizetype before = openDescriptors();
        const Platform::ProcessStart started = platform.startProcess(u"true"_s);
        QVERIFY(started.run);
        QTRY_VERIFY(started.run->end());
        QCOMPARE(openDescriptors(), before);
    }
#endif

    void aProgramsEndIsToldWhateverChildSignalsWereSetTo_data()
    {
        QTest::addColumn<bool>("ignoredFromTheStart"); // else only once the platform is there
        QTest::addColumn<ProgramEnd>("end");
        QTest::addRow("ignored by whoever started us") << true << ProgramEnd{3, 0, {}};
        QTest::addRow("ignored later: the status goes to the system") << false << ProgramEnd{0, 0, {}, false};
    }

    // A launcher can start us with child signals ignored; the system then takes our children's
    // status before we can ask for it. Either way the run is told that the program ended.
    void aProgramsEndIsToldWhateverChildSignalsWereSetTo()
    {
        QFETCH(bool, ignoredFromTheStart);
        QFETCH(ProgramEnd, end);
        struct sigaction saved = {};
        ::sigaction(SIGCHLD, nullptr, &saved);
        const auto restore = qScopeGuard([&] { ::sigaction(SIGCHLD, &saved, nullptr); });
        if (ignoredFromTheStart)
            ::signal(SIGCHLD, SIG_IGN);
        QtPlatform platform;
        if (!ignoredFromTheStart)
            ::signal(SIGCHLD, SIG_IGN);

        const Platform::ProcessStart started = platform.startProcess(u"/bin/sh -c \"exit 3\""_s);
        QCOMPARE(started.failure, std::nullopt);
        QTRY_VERIFY(started.run->end());
        QCOMPARE(*started.run->end(), end);
    }

    void aFailedStartGivesTheSystemsReason_data()
    {
        const QString noProgram =
            u"it is not marked as executable, and it is no Windows program, which would start with \"MZ\""_s;
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason"); // empty: any
        QTest::addRow("missing program") << u"\"%1/no such program\" --v=1 "_s << qt_error_string(ENOENT);
        QTest::addRow("a folder") << u"\"%1\" --v=1 "_s << qt_error_string(EACCES);
        QTest::addRow("a file that is no program") << u"\"%1/notes.txt\" --v=1 "_s << noProgram;
        QTest::addRow(".exe neither executable nor for Windows") << u"\"%1/Parchwise.exe\" --v=1 "_s << noProgram;
        QTest::addRow("no program at all") << u"   "_s << QString();
    }

    // The reason as the system gives it, without the name of the call that failed; a file
    // that is neither executable nor a Windows program is not handed to Wine.
    void aFailedStartGivesTheSystemsReason()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QTemporaryDir bin;
        QVERIFY(writeFile(folder.filePath(u"notes.txt"_s), "MY NOTES", Readable));
        QVERIFY(writeFile(folder.filePath(u"Parchwise.exe"_s),
                          "\x7f"
                          "ELF",
                          Readable));
        QVERIFY(installFakeWine(bin.path()));
        const PathForTest path(bin.path());
        QtPlatform platform;

        const std::optional<QString> given = platform.startProcess(line.replace(u"%1"_s, folder.path())).failure;
        QVERIFY(given && !given->isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(*given, reason);
        QTest::qWait(100);
        QVERIFY(!QFile::exists(bin.filePath(u"wine.args"_s)));
    }

    void aWindowsEngineRunsThroughWine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addRow("Windows program") << QByteArray("MZ\x90\0\3\0") << false;
        QTest::addRow("Windows program marked executable") << QByteArray("MZ\x90\0\3\0") << true;
    }

    void aWindowsEngineRunsThroughWine()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QTemporaryDir appFolder;
        QTemporaryDir bin;
        const QString engine = appFolder.filePath(u"Parchwise.exe"_s);
        QVERIFY(writeFile(engine, content, executable ? Executable : Readable));
        QVERIFY(installFakeWine(bin.path()));
        const PathForTest path(bin.path());
        QtPlatform platform;

        const QString line = u"\"%1\" --i=\"\" --o=\"C:\\temp\" --project=\"My Shop; x\" --v=1 "_s.arg(engine);
        QCOMPARE(platform.startProcess(line).failure, std::nullopt);
        const QStringList expected{engine, u"--i="_s, u"--o=C:\\temp"_s, u"--project=My Shop; x"_s, u"--v=1"_s};
        QTRY_COMPARE(linesOf(bin.filePath(u"wine.args"_s)), expected);
    }

    void aWindowsEngineWithoutWineSaysWineIsNeeded()
    {
        QTemporaryDir appFolder;
        QTemporaryDir emptyBin;
        const QString engine = appFolder.filePath(u"Parchwise.exe"_s);
        QVERIFY(writeFile(engine, "MZ", Readable));
        const PathForTest path(emptyBin.path());
        QtPlatform platform;

        const std::optional<QString> reason = platform.startProcess(u"\"%1\" --v=1 "_s.arg(engine)).failure;
        QVERIFY(reason);
        QVERIFY2(reason->contains(u"needs Wine"_s), qPrintable(*reason));
    }

    void foldersOpenAsLocalPathsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("created"); // empty: nothing is made
        QTest::addColumn<bool>("opens");
        QTest::addRow("folder") << u"out"_s << u"out"_s << true;
        QTest::addRow("absolute path") << u"%1/out dir"_s << u"out dir"_s << true;
        QTest::addRow("named like a web address") << u"http://x"_s << u"http:/x"_s << true;
        QTest::addRow("named like a drive") << u"C:"_s << u"C:"_s << true;
        QTest::addRow("missing") << u"http://x"_s << QString() << false;
        QTest::addRow("a file") << u"notes.txt"_s << QString() << false;
        QTest::addRow("empty") << QString() << QString() << false;
    }

    void foldersOpenAsLocalPathsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, created);
        QFETCH(bool, opens);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(u"notes.txt"_s), "MY NOTES", Readable));
        if (!created.isEmpty())
            QVERIFY(QDir(folder.path()).mkpath(created));
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        DesktopRecorder desktop;
        QDesktopServices::setUrlHandler(u"file"_s, &desktop, "open");
        QtPlatform platform;

        const std::optional<QString> reason = platform.openFolder(nullptr, typed.replace(u"%1"_s, folder.path()));
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QVERIFY(QDir::setCurrent(saved));
        if (opens) {
            QCOMPARE(reason, std::nullopt);
            QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(folder.filePath(created))});
        } else {
            QCOMPARE(reason, std::optional(u"it does not exist"_s));
            QVERIFY(desktop.opened.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(PosixHostTest)
#include "tst_hostposix.moc"
