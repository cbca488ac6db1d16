// What the platform layer does on Windows, through the Windows API itself: drives and their
// labels, short paths, the ANSI code page, starting the engine with CreateProcess, opening
// the output folder with ShellExecute and the help file with HtmlHelp.
#include "TestFiles.h"

#include "core/CommandLine.h"
#include "platform/QtPlatform.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

class WindowsHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drivesAreLettersWithTheirLabels();
    void shortPathsAreTheSystemsShortNames();
    void theAnsiCodePageHoldsWesternText();
    void namesEndingInADotOrBlankAreRefused();
    void theEngineStartsWithItsArgumentsAsComposed();
    void aFailedStartGivesTheSystemsReason_data();
    void aFailedStartGivesTheSystemsReason();
    void theOutputFolderOpensInTheShell();
    void aMissingHelpFileOpensNothing();
};

namespace {

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

QString volumeLabel(const QString& root)
{
    wchar_t label[MAX_PATH + 1] = {};
    GetVolumeInformationW(wide(root), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    return QString::fromWCharArray(label);
}

// The titles of the visible top-level windows of every program.
QStringList visibleWindowTitles()
{
    QStringList titles;
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t title[MAX_PATH + 1] = {};
            if (IsWindowVisible(window) && GetWindowTextW(window, title, MAX_PATH + 1) > 0)
                reinterpret_cast<QStringList*>(found)->append(QString::fromWCharArray(title));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&titles));
    return titles;
}

void closeWindowsTitled(const QString& title)
{
    while (const HWND window = FindWindowW(nullptr, wide(title)))
        SendMessageW(window, WM_CLOSE, 0, 0);
}

} // namespace

// The test prefix labels Wine's drive C: "System", as Windows installs often do.
void WindowsHostTest::drivesAreLettersWithTheirLabels()
{
    const QtPlatform platform;
    const QList<Platform::Drive> drives = platform.drives();
    const QString label = volumeLabel(u"C:\\"_s);
    QVERIFY(drives.contains((Platform::Drive{u"C:"_s, label})));
    QCOMPARE((Platform::Drive{u"C:"_s, label}.listText()), label.isEmpty() ? u"c:"_s : u"c: "_s + label);
    QString absent;
    for (char16_t letter = u'D'; letter <= u'Z' && absent.isEmpty(); ++letter) {
        if (!(GetLogicalDrives() & (1u << (letter - u'A'))))
            absent = QChar(letter) + u":"_s;
    }
    for (const Platform::Drive& drive : drives) {
        QVERIFY2(QRegularExpression(u"^[A-Z]:$"_s).match(drive.name).hasMatch(), qPrintable(drive.name));
        QVERIFY(drive.name != absent);
    }
    QVERIFY(platform.driveReady(u"C:"_s));
    QVERIFY(!platform.driveReady(absent));
}

// The compiler where HTML Help Workshop installs it: its short path names the same file in
// 8.3 names, and the program's default text names it where the system gives those names.
void WindowsHostTest::shortPathsAreTheSystemsShortNames()
{
    const QString folder = u"C:\\Program Files\\HTML Help Workshop"_s;
    const QString compiler = folder + u"\\hhc.exe"_s;
    const bool made = !QFile::exists(compiler);
    if (made)
        QVERIFY(QDir().mkpath(folder) && writeFile(compiler, "MZ", Readable));
    const auto cleanUp = qScopeGuard([&] {
        if (made)
            QFile::remove(compiler) && QDir().rmdir(folder);
    });
    const QtPlatform platform;
    const std::optional<QString> shortened = platform.shortPath(compiler);
    QVERIFY(shortened);
    QVERIFY2(QRegularExpression(u"^C:(\\\\[^\\\\.]{1,8}(\\.[^\\\\.]{1,3})?)+$"_s).match(*shortened).hasMatch(),
             qPrintable(*shortened));
    QVERIFY(shortened->endsWith(u"\\hhc.exe"_s, Qt::CaseInsensitive));
    QVERIFY(platform.fileExists(*shortened));
    QVERIFY(platform.fileExists(u"C:/Program Files/HTML Help Workshop/hhc.exe"_s));
    const bool classicNames = shortened->compare(u"C:\\PROGRA~1\\HTMLHE~1\\hhc.exe"_s, Qt::CaseInsensitive) == 0;
    QCOMPARE(platform.fileExists(HostConventions::windows().defaultCompilerText), classicNames);
}

void WindowsHostTest::theAnsiCodePageHoldsWesternText()
{
    if (GetACP() != 1252)
        QSKIP("this Windows has another ANSI code page than Western European");
    const FileCodePage host = FileCodePage::host();
    QCOMPARE(host.name(), u"windows-1252"_s);
    const FileCodePage::Encoded encoded = host.encode(u"Übersicht"_s);
    QCOMPARE(encoded.bytes, QByteArray("\xdc"
                                       "bersicht"));
    QCOMPARE(encoded.unencodable, std::nullopt);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"task.bat"_s);
    QtPlatform platform;
    QCOMPARE(platform.replaceFile(path, encoded.bytes), std::nullopt);
    QCOMPARE(host.decode(platform.readFile(path, std::nullopt).bytes.value_or(QByteArray())), u"Übersicht"_s);
    QCOMPARE(host.encode(u"a\u0101"_s).unencodable, std::optional<char32_t>(0x0101));
}

// Windows would drop the dot or blank and write another file than the one named.
void WindowsHostTest::namesEndingInADotOrBlankAreRefused()
{
    QTemporaryDir folder;
    QtPlatform platform;
    for (const QString& name : {u"task.bat."_s, u"task.bat "_s}) {
        const QString path = QDir::toNativeSeparators(folder.filePath(name));
        QCOMPARE(platform.replaceFile(path, "line\r\n"), std::optional(qt_error_string(ERROR_INVALID_NAME)));
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// CreateProcess takes the line as composed; the engine's runtime splits it back into the
// arguments the task holds, blanks, semicolons and ampersands included.
void WindowsHostTest::theEngineStartsWithItsArgumentsAsComposed()
{
    QTemporaryDir appFolder;
    QTemporaryDir output;
    QVERIFY(QFile::copy(QStringLiteral(STANDIN_ENGINE), appFolder.filePath(u"Parchwise.exe"_s)));
    QtPlatform platform;
    const QString programFolder = QDir::toNativeSeparators(appFolder.path());
    TaskSettings settings;
    ResetSettings(settings, programFolder, platform.conventions());
    settings.txtOutputFolder = QDir::toNativeSeparators(output.path());
    settings.txtProjectName = u"Shop & Co; Übersicht"_s;

    const QString line = RefreshCommandLine(settings, programFolder, platform.conventions()).line;
    const Platform::ProcessStart start = platform.startProcess(line);
    QCOMPARE(start.failure, std::nullopt);
    QVERIFY(!start.run); // the engine shows its output in a console window of its own
    const QString record = output.filePath(settings.txtProjectName + u".args.json"_s);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output.filePath(settings.txtProjectName + u".log"_s)), 20000);
    const QJsonObject arguments = QJsonDocument::fromJson(contentOf(record)).object();
    QCOMPARE(arguments.value(u"project"_s).toString(), settings.txtProjectName);
    QCOMPARE(arguments.value(u"o"_s).toString(), settings.txtOutputFolder);
    QCOMPARE(arguments.value(u"htmlhelpprog"_s).toString(), u"C:/Progra~1/HTMLHe~1/hhc.exe"_s);
}

void WindowsHostTest::aFailedStartGivesTheSystemsReason_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("error");
    QTest::addRow("missing program") << u"\"%1\\no such program.exe\" --v=1 "_s << int(ERROR_FILE_NOT_FOUND);
    QTest::addRow("a folder") << u"\"%1\" --v=1 "_s << int(ERROR_ACCESS_DENIED);
    QTest::addRow("a file that is no program") << u"\"%1\\notes.txt\" --v=1 "_s << int(ERROR_BAD_EXE_FORMAT);
}

void WindowsHostTest::aFailedStartGivesTheSystemsReason()
{
    QFETCH(QString, line);
    QFETCH(int, error);
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath(u"notes.txt"_s), "MY NOTES", Readable));
    QtPlatform platform;
    QCOMPARE(platform.startProcess(line.replace(u"%1"_s, QDir::toNativeSeparators(folder.path()))).failure,
             std::optional(qt_error_string(error)));
}

// The shell opens the folder in a window of its own, titled with the folder's name.
void WindowsHostTest::theOutputFolderOpensInTheShell()
{
    QTemporaryDir parent;
    const QString name = u"Parchwise output %1"_s.arg(GetCurrentProcessId());
    QVERIFY(QDir(parent.path()).mkdir(name));
    const auto close = qScopeGuard([&name] { closeWindowsTitled(name); });
    QtPlatform platform;
    QCOMPARE(platform.openFolder(nullptr, parent.filePath(name + u"-missing"_s)),
             std::optional(u"it does not exist"_s));
    QCOMPARE(platform.openFolder(nullptr, QDir::toNativeSeparators(parent.filePath(name))), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindowTitles().contains(name), 20000);
    QVERIFY(!visibleWindowTitles().contains(name + u"-missing"_s));
}

// HtmlHelp says nothing of a file it cannot find, and neither does the program.
void WindowsHostTest::aMissingHelpFileOpensNothing()
{
    QTemporaryDir folder;
    const QStringList before = visibleWindowTitles();
    QtPlatform().showHelpFile(nullptr, QDir::toNativeSeparators(folder.filePath(u"Parchwise.chm"_s)));
    QTest::qWait(1000);
    QCOMPARE(visibleWindowTitles(), before);
}

QTEST_GUILESS_MAIN(WindowsHostTest)
#include "tst_hostwindows.moc"
