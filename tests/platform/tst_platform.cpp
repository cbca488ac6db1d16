#include "core/CommandLine.h"
#include "platform/CommandSplit.h"
#include "platform/FileAccess.h"
#include "platform/FileCodePage.h"
#include "platform/HostConventions.h"
#include "platform/QtPlatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

const QFile::Permissions Readable = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions Executable = Readable | QFile::ExeOwner;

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

class PlatformTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsFormKeepsTheKnownTexts()
    {
        const HostConventions windows = HostConventions::windows();
        QCOMPARE(windows.join(u"C:\\Tools\\Doc"_s, u"Parchwise.exe"_s), u"C:\\Tools\\Doc\\Parchwise.exe"_s);
        QCOMPARE(windows.defaultOutputFolder, u"C:\\temp"_s);
        QCOMPARE(windows.defaultCompilerText, u"C:/Progra~1/HTMLHe~1/hhc.exe"_s);
        QCOMPARE(windows.defaultCompilerPath, u"C:\\Program Files\\HTML Help Workshop\\hhc.exe"_s);
        QCOMPARE(HostConventions::posix().join(u"/opt/pw"_s, u"Parchwise.exe"_s), u"/opt/pw/Parchwise.exe"_s);
    }

    void absolutePaths_data()
    {
        QTest::addColumn<bool>("posix");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("absolute");
        QTest::addRow("windows drive") << false << u"C:\\src\\Shop.vbp"_s << true;
        QTest::addRow("windows relative") << false << u"Src\\Demo.vbp"_s << false;
        QTest::addRow("windows network share") << false << u"\\\\server\\share\\a.vbp"_s << true;
        QTest::addRow("windows root of the drive") << false << u"\\src\\a.vbp"_s << true;
        QTest::addRow("windows leading slash") << false << u"/src/a.vbp"_s << true;
        QTest::addRow("posix root") << true << u"/src/a.vbp"_s << true;
        QTest::addRow("posix drive colon") << true << u"C:\\src\\a.vbp"_s << true;
        QTest::addRow("posix relative") << true << u"src/a.vbp"_s << false;
        QTest::addRow("empty") << true << QString() << false;
    }

    void absolutePaths()
    {
        QFETCH(bool, posix);
        QFETCH(QString, path);
        QFETCH(bool, absolute);
        const HostConventions host = posix ? HostConventions::posix() : HostConventions::windows();
        QCOMPARE(host.isAbsolutePath(path), absolute);
    }

    void commandLineSplitsLikeTheEngineIsStarted_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("items");
        QTest::addRow("quoted program with blanks")
            << u"\"/opt/my tools/Parchwise.exe\" --i=\"\" --o=\"/tmp/out dir\" "_s
            << QStringList{u"/opt/my tools/Parchwise.exe"_s, u"--i="_s, u"--o=/tmp/out dir"_s};
        QTest::addRow("lists keep their bars")
            << u"\"p\" --i=\"a.vbp|b.vbg\" --gsp=1 "_s << QStringList{u"p"_s, u"--i=a.vbp|b.vbg"_s, u"--gsp=1"_s};
        QTest::addRow("shell characters are plain text")
            << u"\"p\" --project=\"$(x);&|>\" "_s << QStringList{u"p"_s, u"--project=$(x);&|>"_s};
    }

    void commandLineSplitsLikeTheEngineIsStarted()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, items);
        QCOMPARE(SplitCommandLine(line), items);
    }

    void replacingAFileLeavesOnlyTheNewContent()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"task.bat"_s);
        QCOMPARE(ReplaceFile(path, "a much longer first line\r\nand a second\r\n"), std::nullopt);
        QCOMPARE(ReplaceFile(path, "short\r\n"), std::nullopt);
        QCOMPARE(contentOf(path), QByteArray("short\r\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"task.bat"_s});
    }

    void failuresGiveTheSystemsReason()
    {
        QTemporaryDir folder;
        const FileContent missing = ReadWholeFile(folder.filePath(u"missing.log"_s));
        QVERIFY(!missing.bytes && !missing.error.isEmpty());
        const FileContent aFolder = ReadWholeFile(folder.path());
        QVERIFY(!aFolder.bytes && !aFolder.error.isEmpty());
        const std::optional<QString> reason = ReplaceFile(folder.filePath(u"no/such/folder/task.bat"_s), "x");
        QVERIFY(reason && !reason->isEmpty());
        QVERIFY(!QFile::exists(folder.filePath(u"no"_s)));
    }

    void codePages_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("utf-8") << u"UTF-8"_s << u"Übersicht é"_s
                               << QByteArray("\xc3\x9c"
                                             "bersicht \xc3\xa9");
        QTest::addRow("windows-1252") << u"windows-1252"_s << u"Übersicht é €"_s
                                      << QByteArray("\xdc"
                                                    "bersicht \xe9 \x80");
    }

    // Each host reads what the other wrote: valid UTF-8 is UTF-8, anything else the legacy code page.
    void codePages()
    {
        QFETCH(QString, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const FileCodePage::Encoded encoded = FileCodePage::named(codePage).encode(text);
        QCOMPARE(encoded.bytes, bytes);
        QCOMPARE(encoded.unencodable, std::nullopt);
        for (const FileCodePage& reader : {FileCodePage::named(u"windows-1252"_s), FileCodePage::host()})
            QCOMPARE(reader.decode(bytes), text);
    }

    void aCharacterTheCodePageLacksIsNamed()
    {
        const FileCodePage::Encoded encoded =
            FileCodePage::named(u"windows-1252"_s).encode(u"Caf\u00e9 \u0101 \u0430"_s);
        QCOMPARE(encoded.unencodable, std::optional<char32_t>(0x0101));
        const QString loneSurrogate = u"a"_s + QChar(0xD800) + u"b"_s;
        QCOMPARE(FileCodePage::host().encode(loneSurrogate).unencodable, std::optional<char32_t>(0xD800));
        QCOMPARE(FileCodePage::host().encode(u"\U0001F600"_s).unencodable, std::nullopt);
    }

    // Decoding goes to the end of the file: a sequence it never finishes makes it no UTF-8
    // file, and bytes left over in UTF-16 keep a trace.
    void theWholeFileIsDecoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("a character cut short at the end")
            << QByteArray("caf\xc3\xa9 \xe9") << u"caf\u00c3\u00a9 \u00e9"_s;
        QTest::addRow("one byte of a character") << QByteArray("\xc3") << u"\u00c3"_s;
        QTest::addRow("whole characters") << QByteArray("caf\xc3\xa9") << u"caf\u00e9"_s;
        QTest::addRow("UTF-16, an odd byte") << QByteArray("\xff\xfe"
                                                           "a\0b",
                                                           5)
                                             << u"a\ufffd"_s;
    }

    void theWholeFileIsDecoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileCodePage::named(u"windows-1252"_s).decode(bytes), text);
    }

    void aByteOrderMarkIsNoText()
    {
        QCOMPARE(FileCodePage::host().decode(QByteArray("\xef\xbb\xbf"
                                                        "abc")),
                 u"abc"_s);
        QCOMPARE(FileCodePage::host().decode(QByteArray("\xff\xfe"
                                                        "a\0\xdc\0",
                                                        6)),
                 u"a\u00dc"_s);
    }

    void startPathsSelectTheDriveThatHoldsThem_data()
    {
        QTest::addColumn<bool>("posix");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        const QStringList windowsDrives{u"C:"_s, u"D:"_s};
        QTest::addRow("drive letter") << false << u"D:\\Docs"_s << u"D:"_s;
        QTest::addRow("small letter") << false << u"d:\\Docs"_s << u"D:"_s;
        QTest::addRow("missing drive") << false << u"Q:\\Docs"_s << u"C:"_s;
        QTest::addRow("no colon") << false << u"\\\\server\\share"_s << u"C:"_s;
        QTest::addRow("empty") << false << QString() << u"C:"_s;
        QTest::addRow("posix longest mount") << true << u"/media/ann/USB/docs"_s << u"/media/ann/USB"_s;
        QTest::addRow("posix home") << true << u"/home/ann/src"_s << u"/home/ann"_s;
        QTest::addRow("posix name prefix only") << true << u"/home/annex"_s << u"/"_s;
        QTest::addRow("posix windows path") << true << u"C:\\temp"_s << u"/"_s;
        QTest::addRow("posix colon in a name") << true << u"/home/ann/a:b"_s << u"/home/ann"_s;
    }

    void startPathsSelectTheDriveThatHoldsThem()
    {
        QFETCH(bool, posix);
        QFETCH(QString, path);
        QFETCH(QString, drive);
        const QStringList drives =
            posix ? QStringList{u"/"_s, u"/home/ann"_s, u"/media/ann/USB"_s} : QStringList{u"C:"_s, u"D:"_s};
        const HostConventions host = posix ? HostConventions::posix() : HostConventions::windows();
        QCOMPARE(host.driveHolding(path, drives), drive);
    }

    void drivesShowAsDriveListsShowThem()
    {
        QCOMPARE((Platform::Drive{u"C:"_s, u"System"_s}.listText()), u"c: [System]"_s);
        QCOMPARE((Platform::Drive{u"D:"_s, QString()}.listText()), u"d:"_s);
        QCOMPARE((Platform::Drive{u"/media/ann/USB"_s, u"USB"_s}.listText()), u"/media/ann/USB [USB]"_s);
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

    void onlyFilesExist()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"Shop.vbp"_s);
        QFile(file).open(QIODevice::WriteOnly);
        const QtPlatform platform;
        QVERIFY(platform.fileExists(file));
        QVERIFY(!platform.fileExists(folder.path()));
        QVERIFY(!platform.fileExists(folder.filePath(u"missing.vbp"_s)));
        QCOMPARE(platform.shortPath(file), std::optional(file));
        QCOMPARE(platform.shortPath(folder.path()), std::nullopt);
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
        QCOMPARE(platform.startProcess(line), std::nullopt);
        QTRY_VERIFY(QFile::exists(output.filePath(u"Shop; touch hacked.log"_s)));
        QVERIFY(!QFile::exists(u"hacked"_s));
        QVERIFY(!QFile::exists(bin.filePath(u"wine.args"_s)));
    }

    void aFailedStartGivesTheSystemsReason_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        QTest::addRow("missing program") << u"\"%1/no such program\" --v=1 "_s << qt_error_string(ENOENT);
        QTest::addRow("a folder") << u"\"%1\" --v=1 "_s << qt_error_string(EACCES);
        QTest::addRow("a file that is no program") << u"\"%1/notes.txt\" --v=1 "_s << qt_error_string(EACCES);
        QTest::addRow("no program at all") << u"   "_s << QString();
    }

    void aFailedStartGivesTheSystemsReason()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(u"notes.txt"_s), "MY NOTES", Readable));
        QtPlatform platform;

        const std::optional<QString> given = platform.startProcess(line.replace(u"%1"_s, folder.path()));
        QVERIFY(given && !given->isEmpty());
        QVERIFY2(given->endsWith(reason), qPrintable(*given));
    }

    void aWindowsEngineRunsThroughWine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addRow("Windows program") << QByteArray("MZ\x90\0\3\0") << false;
        QTest::addRow("Windows program marked executable") << QByteArray("MZ\x90\0\3\0") << true;
        QTest::addRow(".exe this host cannot execute") << QByteArray("\x7f"
                                                                     "ELF")
                                                       << false;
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
        QCOMPARE(platform.startProcess(line), std::nullopt);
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

        const std::optional<QString> reason = platform.startProcess(u"\"%1\" --v=1 "_s.arg(engine));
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

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
