#include "core/CommandLine.h"
#include "platform/AnsiText.h"
#include "platform/CommandSplit.h"
#include "platform/HostConventions.h"
#include "platform/QtPlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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
        QTest::addRow("windows network share") << false << u"\\\\server\\share\\a.vbp"_s << false;
        QTest::addRow("windows leading slash") << false << u"/src/a.vbp"_s << false;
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

    void ansiTextRoundTripsAndReplacesWholly()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"task.bat"_s);
        QVERIFY(WriteAnsiFile(path, u"a much longer first line\r\nand a second\r\n"_s));
        const QString line = u"\"C:\\Tools\\Parchwise.exe\" --project=\"Café\" \r\n"_s;
        QVERIFY(WriteAnsiFile(path, line));
        QCOMPARE(contentOf(path), ToAnsi(line));
        QCOMPARE(ReadAnsiFile(path), std::optional(line));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"task.bat"_s});
    }

    void unreadableAndUnwritablePathsFail()
    {
        QTemporaryDir folder;
        QCOMPARE(ReadAnsiFile(folder.filePath(u"missing.log"_s)), std::nullopt);
        QCOMPARE(ReadAnsiFile(folder.path()), std::nullopt);
        QVERIFY(!WriteAnsiFile(folder.filePath(u"no/such/folder/task.bat"_s), u"x"_s));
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

    void startsTheEngineFromItsCommandLineWithoutAShell()
    {
        QTemporaryDir appFolder;
        QTemporaryDir output;
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_ENGINE), appFolder.filePath(u"Parchwise.exe"_s)));
        QtPlatform platform;
        TaskSettings settings;
        ResetSettings(settings, appFolder.path(), platform.conventions());
        settings.txtOutputFolder = output.path();
        settings.txtProjectName = u"Shop; touch hacked"_s;

        QVERIFY(platform.startProcess(RefreshCommandLine(settings, appFolder.path(), platform.conventions()).line));
        QTRY_VERIFY(QFile::exists(output.filePath(u"Shop; touch hacked.log"_s)));
        QVERIFY(!QFile::exists(u"hacked"_s));
        QVERIFY(!platform.startProcess(u"\"/no/such/program\" --v=1 "_s));
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
