// What the platform layer does alike on every host: path conventions, command-line
// splitting, files, code pages and drive names. tst_hostposix and tst_hostwindows hold
// what each host does its own way.
#include "AnsiWords.h"
#include "TestFiles.h"

#include "platform/CommandSplit.h"
#include "platform/FakePlatform.h"
#include "platform/FileAccess.h"
#include "platform/FileCodePage.h"
#include "platform/HostConventions.h"
#include "platform/QtPlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// A Qt Test case with no state of its own: each private slot is one test, and QTest runs each slot
// once per row that its namesake ending in _data adds, with QFETCH taking the row's values by
// column name and type.
class PlatformTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Windows conventions join a folder and a file with a backslash and the POSIX ones with a
    // slash, and the two compiler texts are kept apart: one in short form with forward slashes,
    // one in the full Windows form.
    void windowsFormKeepsTheKnownTexts()
    {
        const HostConventions windows = HostConventions::windows();
        QCOMPARE(windows.join(u"C:\\Tools\\Doc"_s, u"Parchwise.exe"_s), u"C:\\Tools\\Doc\\Parchwise.exe"_s);
        QCOMPARE(windows.defaultOutputFolder, u"C:\\temp"_s);
        QCOMPARE(windows.defaultCompilerText, u"C:/Progra~1/HTMLHe~1/hhc.exe"_s);
        QCOMPARE(windows.defaultCompilerPath, u"C:\\Program Files\\HTML Help Workshop\\hhc.exe"_s);
        QCOMPARE(HostConventions::posix().join(u"/opt/pw"_s, u"Parchwise.exe"_s), u"/opt/pw/Parchwise.exe"_s);
    }

    // The posix column picks the conventions for the row. On Windows, a leading backslash or slash
    // counts as absolute even without a drive letter. The POSIX conventions also take a path with
    // a drive colon as absolute, and an empty path is not absolute.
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

    // Each row is a line as the command line is composed: every value is quoted and a blank ends
    // the line. Splitting removes the quotes, so an empty quoted value stays as "--i=" and does
    // not vanish.
    void commandLineSplitsLikeTheEngineIsStarted_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("items");
        QTest::addRow("quoted program with blanks")
            << u"\"/opt/my tools/Parchwise.exe\" --i=\"\" --o=\"/tmp/out dir\" "_s
            << QStringList{u"/opt/my tools/Parchwise.exe"_s, u"--i="_s, u"--o=/tmp/out dir"_s};
        QTest::addRow("lists keep their bars")
            << u"\"p\" --i=\"a.vbp|b.vbg\" --gsp=1 "_s << QStringList{u"p"_s, u"--i=a.vbp|b.vbg"_s, u"--gsp=1"_s};
        // Dollar signs, parentheses, semicolons, ampersands, bars and angle brackets inside quotes
        // come back unchanged, so the splitter expands and redirects nothing the way a shell
        // would.
        QTest::addRow("shell characters are plain text")
            << u"\"p\" --project=\"$(x);&|>\" "_s << QStringList{u"p"_s, u"--project=$(x);&|>"_s};
    }

    void commandLineSplitsLikeTheEngineIsStarted()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, items);
        QCOMPARE(SplitCommandLine(line), items);
    }

    // A long content is written first, then a shorter one. The content check shows nothing of the
    // first write remains past the new end, and the folder listing shows no temporary or backup
    // file is left beside the target.
    void replacingAFileLeavesOnlyTheNewContent()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"task.bat"_s);
        QCOMPARE(ReplaceFile(path, "a much longer first line\r\nand a second\r\n"), std::nullopt);
        QCOMPARE(ReplaceFile(path, "short\r\n"), std::nullopt);
        QCOMPARE(contentOf(path), QByteArray("short\r\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"task.bat"_s});
    }

    // Reading a missing file or a folder gives no bytes and a non-empty reason. Writing under a
    // missing folder fails and creates nothing, so ReplaceFile makes no parent folders.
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

    // Pipes and devices are never opened: a pipe would block the reader until someone
    // writes, a device like /dev/zero never ends. A file above the limit is not read.
    void onlyRegularFilesAreRead()
    {
        QTemporaryDir folder;
        const QString huge = folder.filePath(u"huge.bat"_s);
        QFile file(huge);
        // The limit is inclusive. A file of 1048577 bytes is refused with a limit of 1048576 but
        // read with a limit of 1048577. QFile::resize fills the new bytes with zeros, hence the
        // expected content.
        const qint64 megabyte = 1024 * 1024;
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(megabyte + 1));
        file.close();
        QCOMPARE(ReadWholeFile(huge, megabyte).error, u"It is larger than 1 MB"_s);
        QVERIFY(!ReadWholeFile(huge, megabyte).bytes);
        QCOMPARE(ReadWholeFile(huge, megabyte + 1).bytes, QByteArray(megabyte + 1, '\0'));
#ifdef Q_OS_LINUX
        // A file whose size says nothing is read to its end all the same.
        QVERIFY(ReadWholeFile(u"/proc/self/status"_s, megabyte).bytes.value_or(QByteArray()).contains("\nPid:"));
#endif
#ifdef Q_OS_UNIX
        // The device is refused by its type before any read, so this call returns at once even
        // though /dev/zero never ends.
        const QString device = u"/dev/zero"_s;
        QCOMPARE(ReadWholeFile(device).error, u"It is no ordinary file but a device, a pipe or a socket"_s);
        const QByteArray pipe = QFile::encodeName(folder.filePath(u"pipe.bat"_s));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        // The FIFO is read on another thread, so a reader that blocks in open cannot hang the
        // test. After five seconds the test opens the write end without blocking and closes it
        // again, which lets a reader waiting in open go on before the test fails.
        auto reading = std::async(std::launch::async, [&] { return ReadWholeFile(QFile::decodeName(pipe)); });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ::close(::open(pipe.constData(), O_WRONLY | O_NONBLOCK)); // lets the reader go
            QFAIL("the reader waits for someone to write into the pipe");
        }
        QCOMPARE(reading.get().error, u"It is no ordinary file but a device, a pipe or a socket"_s);
#endif
    }

    // UTF-8 and the code pages that refuse the best-fit flag and the used-default pointer
    // are converted without them; the others keep best fit off and report replacements.
    void ansiConversionFollowsTheCodePage_data()
    {
        QTest::addColumn<quint32>("codePage");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<bool>("reportsDefaultUse");
        // The table gives the ordinary single- and double-byte code pages the no-best-fit flag and
        // a report of default characters used. UTF-8 gets only the invalid-characters flag, and
        // the stateful and special code pages listed below get neither a flag nor a report.
        const quint32 noBestFit = 0x400;   // WC_NO_BEST_FIT_CHARS
        const quint32 invalidChars = 0x80; // WC_ERR_INVALID_CHARS
        QTest::addRow("windows-1252") << 1252u << noBestFit << true;
        QTest::addRow("shift-jis") << 932u << noBestFit << true;
        QTest::addRow("utf-8") << 65001u << invalidChars << false;
        QTest::addRow("utf-7") << 65000u << 0u << false;
        QTest::addRow("iso-2022-jp") << 50220u << 0u << false;
        QTest::addRow("iso-2022-kr") << 50225u << 0u << false;
        QTest::addRow("gb18030") << 54936u << 0u << false;
        QTest::addRow("hz-gb-2312") << 52936u << 0u << false;
        QTest::addRow("iscii devanagari") << 57002u << 0u << false;
        QTest::addRow("iscii punjabi") << 57011u << 0u << false;
        QTest::addRow("symbol") << 42u << 0u << false;
    }

    void ansiConversionFollowsTheCodePage()
    {
        QFETCH(quint32, codePage);
        QFETCH(quint32, flags);
        QFETCH(bool, reportsDefaultUse);
        // AnsiConversion is compared as a pair: the flags value, and whether the used-default
        // pointer is passed.
        QCOMPARE(AnsiConversionFor(codePage), (AnsiConversion{flags, reportsDefaultUse}));
    }

    // Each row gives the exact bytes the named code page makes of the text; the test checks the
    // encoding and then that the bytes decode back to the same text.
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
        // Decoding through the fixed windows-1252 page and through the host page must give the
        // same text, so these rows pass whatever the host's code page is.
        for (const FileCodePage& reader : {FileCodePage::named(u"windows-1252"_s), FileCodePage::host()})
            QCOMPARE(reader.decode(bytes), text);
    }

    // encode names the first character the page lacks: U+0101 comes before U+0430 in the text, and
    // é is held by the page, so it is not named. A lone surrogate is named by its own code unit,
    // and UTF-8 holds a character beyond U+FFFF.
    void aCharacterTheCodePageLacksIsNamed()
    {
        const FileCodePage::Encoded encoded =
            FileCodePage::named(u"windows-1252"_s).encode(u"Caf\u00e9 \u0101 \u0430"_s);
        QCOMPARE(encoded.unencodable, std::optional<char32_t>(0x0101));
        const QString loneSurrogate = u"a"_s + QChar(0xD800) + u"b"_s;
        QCOMPARE(FileCodePage::host().encode(loneSurrogate).unencodable, std::optional<char32_t>(0xD800));
        QCOMPARE(FileCodePage::named(u"UTF-8"_s).encode(u"\U0001F600"_s).unencodable, std::nullopt);
    }

    // Decoding goes to the end of the file: a sequence it never finishes makes it no UTF-8
    // file, and bytes left over in UTF-16 keep a trace.
    void theWholeFileIsDecoded_data()
    {
        // In the first row, the lone byte at the end makes the whole input invalid UTF-8. So every
        // byte reads through windows-1252, including the pair before it, which alone would have
        // been a valid character, as the third row shows.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("a character cut short at the end")
            << QByteArray("caf\xc3\xa9 \xe9") << u"caf\u00c3\u00a9 \u00e9"_s;
        QTest::addRow("one byte of a character") << QByteArray("\xc3") << u"\u00c3"_s;
        QTest::addRow("whole characters") << QByteArray("caf\xc3\xa9") << u"caf\u00e9"_s;
        // Five bytes: two for the UTF-16 little-endian mark, two for "a" and one left over. The
        // whole pair becomes a character, and the odd byte becomes one U+FFFD.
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

    // Where the ANSI code page is UTF-8 itself (65001), what is no UTF-8 reads as UTF-8 with a
    // U+FFFD for each broken piece: a byte that starts no sequence, or the longest start of one.
    void aUtf8LegacyCodePageReplacesWhatIsBroken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Each cut-short start gives one U+FFFD, so the third row's six bytes become three
        // characters. In the fourth row, each of the eight bytes gives its own U+FFFD because none
        // begins a sequence that can be completed. In the last row, all five bytes are replaced
        // one by one.
        QTest::addRow("a byte of windows-1252") << QByteArray("caf\xe9!") << u"caf\ufffd!"_s;
        QTest::addRow("whole characters stay")
            << QByteArray("\xe2\x82\xac\xf0\x9f\x98\x80\xe9") << u"\u20ac\U0001F600\ufffd"_s;
        QTest::addRow("a sequence cut short") << QByteArray("\xe2\x82!\xf0\x9f\x98") << u"\ufffd!\ufffd"_s;
        QTest::addRow("no sequence starts so")
            << QByteArray("\xe0\x80\xed\xa0\x80\xc0\xaf\x80") << u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"_s;
        QTest::addRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80\xf5") << u"\ufffd\ufffd\ufffd\ufffd\ufffd"_s;
    }

    void aUtf8LegacyCodePageReplacesWhatIsBroken()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileCodePage::named(u"UTF-8"_s).decode(bytes), text);
#ifdef Q_OS_WIN
        QCOMPARE(FileCodePage::named(u"windows-65001"_s).decode(bytes), text);
#endif
    }

    // A UTF-8 mark is dropped. A UTF-16 little-endian mark switches decoding to UTF-16 and is
    // dropped too, so the six bytes give two characters.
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

    // Real words of each code page whose ANSI bytes happen to be valid UTF-8 load as written,
    // and so do UTF-8 files of the same words, on a batch file's line.
    void filesLoadAsTheirWriterWroteThem_data()
    {
        // AnsiWordsLookingLikeUtf8 gives lists of words by code page, and each word becomes one
        // row. The row name joins the page and the word, so a failure names both.
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("word");
        for (const auto& [codePage, list] : AnsiWordsLookingLikeUtf8()) {
            for (const QString& word : list)
                QTest::addRow("%s %s", qPrintable(codePage), qPrintable(word)) << codePage << word;
        }
    }

    void filesLoadAsTheirWriterWroteThem()
    {
        QFETCH(QString, codePage);
        QFETCH(QString, word);
        const FileCodePage page = FileCodePage::named(codePage);
        // Each word sits inside a quoted value of a batch line that ends in CRLF. QVERIFY2 guards
        // the data, since a word whose ANSI bytes were not valid UTF-8 would not test the case
        // where both readings fit. decodeAsWritten must return the same line from the ANSI bytes
        // and from the UTF-8 bytes.
        const QString line = u"\"C:\\Tools\\Parchwise.exe\" --o=\""_s + word + u"\" \r\n"_s;
        const QByteArray ansi = page.encode(line).bytes;
        QVERIFY2(QString::fromUtf8(ansi).toUtf8() == ansi, "the ANSI bytes are valid UTF-8");
        QCOMPARE(page.decodeAsWritten(ansi), line);
        QCOMPARE(page.decodeAsWritten(line.toUtf8()), line);
    }

    // UTF-8 files of other scripts stay UTF-8. Where both readings look like text, UTF-8 that
    // the code page could hold wins ("Ã©tude" typed in windows-1252 comes back as "étude", and
    // saving it asks first), and a letter alone that the code page lacks, in UTF-8, reads as
    // the ANSI letters its bytes are.
    void bothReadingsPossible_data()
    {
        // The first five rows are UTF-8 of scripts the page cannot hold, and they stay UTF-8. The
        // two rows built with ansi() encode mis-read text in the page; their bytes are the UTF-8
        // of a letter the page holds, so UTF-8 wins. The last row is one letter the page lacks,
        // read as the two ANSI letters of its bytes.
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("UTF-8 Polish, windows-1252") << u"windows-1252"_s << u"Łódź"_s.toUtf8() << u"Łódź"_s;
        QTest::addRow("UTF-8 Greek, windows-1250") << u"windows-1250"_s << u"Έργα"_s.toUtf8() << u"Έργα"_s;
        QTest::addRow("UTF-8 Russian, windows-1252") << u"windows-1252"_s << u"Отчёт"_s.toUtf8() << u"Отчёт"_s;
        QTest::addRow("UTF-8 Japanese, windows-1251") << u"windows-1251"_s << u"日本語"_s.toUtf8() << u"日本語"_s;
        QTest::addRow("UTF-8 emoji, windows-1257") << u"windows-1257"_s << u"a😀"_s.toUtf8() << u"a😀"_s;
        const auto ansi = [](const char* codePage, const QString& text) {
            return FileCodePage::named(QString::fromLatin1(codePage)).encode(text).bytes;
        };
        QTest::addRow("windows-1252 Ã©tude") << u"windows-1252"_s << ansi("windows-1252", u"Ã©tude"_s) << u"étude"_s;
        QTest::addRow("windows-1251 Рё") << u"windows-1251"_s << ansi("windows-1251", u"Рё"_s) << u"и"_s;
        QTest::addRow("UTF-8 Ξ alone, windows-1252") << u"windows-1252"_s << u"Ξ"_s.toUtf8() << u"Îž"_s;
    }

    void bothReadingsPossible()
    {
        QFETCH(QString, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileCodePage::named(codePage).decodeAsWritten(bytes), text);
    }

    // Windows rows: a path on a listed drive selects that drive whatever the letter's case; a
    // missing drive, a share path or an empty path falls back to C:. POSIX rows: the longest
    // listed mount that holds the path wins; /home/annex is not under the home mount, since only
    // whole names match; anything else falls back to /.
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
        // A colon has no drive meaning under the POSIX conventions; the path is held by the home
        // mount like any other.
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
        // listText lowercases a drive letter and puts the label after one blank. An empty label
        // leaves just the letter, and a POSIX mount path keeps its case.
        QCOMPARE((Platform::Drive{u"C:"_s, u"System"_s}.listText()), u"c: System"_s);
        QCOMPARE((Platform::Drive{u"Z:"_s, u"\\\\server\\share"_s}.listText()), u"z: \\\\server\\share"_s);
        QCOMPARE((Platform::Drive{u"D:"_s, QString()}.listText()), u"d:"_s);
        QCOMPARE((Platform::Drive{u"/media/ann/USB"_s, u"USB"_s}.listText()), u"/media/ann/USB USB"_s);
    }

    // A network drive shows its share, also one that is not connected, and its volume is never
    // asked, which would wait for the network; other drives show their volume labels.
    void networkDrivesAreNamedWithoutAskingTheirVolume()
    {
        // FakeDriveFacts records each volume asked. Z: has a volume label, but its share name
        // wins. Y: is a network drive with an empty name; it gives an empty label and still is not
        // looked up, so the only volume asked is C:.
        FakeDriveFacts facts;
        facts.networkNames = {{u"Z:"_s, u"\\\\server\\share"_s}, {u"Y:"_s, QString()}};
        facts.volumeLabels = {{u"C:"_s, u"System"_s}, {u"Z:"_s, u"Data"_s}};
        QCOMPARE(DriveLabel(facts, u"Z:"_s), u"\\\\server\\share"_s);
        QCOMPARE(DriveLabel(facts, u"Y:"_s), QString());
        QCOMPARE(DriveLabel(facts, u"C:"_s), u"System"_s);
        QCOMPARE(facts.volumesAsked, QStringList{u"C:"_s});
    }

    // The file is made by opening it for writing and dropping the handle. fileExists is true for
    // that regular file only, not for a folder or a missing path, and shortPath gives no value for
    // a folder or a missing file.
    void onlyFilesExist()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"Shop.vbp"_s);
        QFile(file).open(QIODevice::WriteOnly);
        const QtPlatform platform;
        QVERIFY(platform.fileExists(file));
        QVERIFY(!platform.fileExists(folder.path()));
        QVERIFY(!platform.fileExists(folder.filePath(u"missing.vbp"_s)));
        QCOMPARE(platform.shortPath(folder.path()), std::nullopt);
        QCOMPARE(platform.shortPath(folder.filePath(u"missing.vbp"_s)), std::nullopt);
    }
};

// QTEST_GUILESS_MAIN makes a main with a QCoreApplication that runs every slot. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
