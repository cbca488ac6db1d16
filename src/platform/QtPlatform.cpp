#include "platform/QtPlatform.h"

#include "platform/CommandSplit.h"
#include "platform/DriveLabels.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <QWidget>

#ifdef _WIN32
#include <windows.h>
// windows.h first: the others build on its types.
#include <htmlhelp.h>
#include <shellapi.h>
#include <winnetwk.h>
#endif

using namespace Qt::StringLiterals;

std::unique_ptr<QMessageBox> MessageBoxFor(QWidget* owner, const Platform::Message& message)
{
    auto box = std::make_unique<QMessageBox>(message.icon == Platform::Icon::Error ? QMessageBox::Critical
                                                                                   : QMessageBox::NoIcon,
                                             message.caption, message.text, QMessageBox::Ok, owner);
    if (message.buttons == Platform::Buttons::OkCancel) {
        box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Cancel);
    }
    return box;
}

Platform::Answer QtPlatform::showMessage(QWidget* owner, const Message& message)
{
    return MessageBoxFor(owner, message)->exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

#ifdef _WIN32

namespace {

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

HWND windowOf(QWidget* owner)
{
    return owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
}

QString driveRoot(const QString& drive)
{
    return drive + u'\\';
}

// Media errors are the caller's to report: no "insert a disk" box from Windows, and only for
// this thread, while it asks.
class QuietMediaErrors
{
public:
    QuietMediaErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &m_old); }
    ~QuietMediaErrors() { SetThreadErrorMode(m_old, nullptr); }
    QuietMediaErrors(const QuietMediaErrors&) = delete;
    QuietMediaErrors& operator=(const QuietMediaErrors&) = delete;

private:
    DWORD m_old = 0;
};

class WindowsDriveFacts : public DriveFacts
{
public:
    bool isNetworkDrive(const QString& drive) const override
    {
        return GetDriveTypeW(wide(driveRoot(drive))) == DRIVE_REMOTE;
    }

    // A remembered share that is not connected is named all the same (ERROR_CONNECTION_UNAVAIL).
    QString networkName(const QString& drive) const override
    {
        wchar_t name[MAX_PATH + 1] = {};
        DWORD length = MAX_PATH + 1;
        const DWORD result = WNetGetConnectionW(wide(drive), name, &length);
        return result == NO_ERROR || result == ERROR_CONNECTION_UNAVAIL ? QString::fromWCharArray(name) : QString();
    }

    QString volumeLabel(const QString& drive) const override
    {
        wchar_t label[MAX_PATH + 1] = {};
        const QuietMediaErrors quiet;
        const bool known =
            GetVolumeInformationW(wide(driveRoot(drive)), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
        return known ? QString::fromWCharArray(label) : QString();
    }
};

// The shell reports itself whatever else goes wrong.
std::optional<QString> openExistingFolder(QWidget* owner, const QString& folder)
{
    ShellExecuteW(windowOf(owner), L"open", wide(folder), L"", L"", SW_SHOWNORMAL);
    return std::nullopt;
}

} // namespace

bool QtPlatform::fileExists(const QString& path) const
{
    const DWORD attributes = GetFileAttributesW(wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<QString> QtPlatform::shortPath(const QString& path) const
{
    if (!fileExists(path))
        return std::nullopt; // a folder has a short path too, but names no program
    const DWORD length = GetShortPathNameW(wide(path), nullptr, 0);
    if (length == 0)
        return std::nullopt;
    QString shortName(int(length), Qt::Uninitialized);
    const DWORD written = GetShortPathNameW(wide(path), reinterpret_cast<wchar_t*>(shortName.data()), length);
    if (written == 0 || written >= length)
        return std::nullopt;
    shortName.truncate(int(written));
    return shortName;
}

QList<Platform::Drive> QtPlatform::drives() const
{
    QList<Drive> result;
    const DWORD mask = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (!(mask & (1u << letter)))
            continue;
        const QString drive = QChar(u'A' + letter) + u":"_s;
        result.append({drive, DriveLabel(WindowsDriveFacts(), drive)});
    }
    return result;
}

bool QtPlatform::driveReady(const QString& drive) const
{
    const QuietMediaErrors quiet;
    return GetVolumeInformationW(wide(driveRoot(drive)), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
}

Platform::ProcessStart QtPlatform::startProcess(const QString& commandLine)
{
    // CreateProcess takes the text as it stands; the engine's runtime splits it. The engine
    // shows its own console window.
    std::wstring text = commandLine.toStdWString();
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return {qt_error_string(int(GetLastError())), nullptr};
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

void QtPlatform::openWithShell(QWidget* owner, const QString& target)
{
    ShellExecuteW(windowOf(owner), L"open", wide(target), L"", L"", SW_SHOWNORMAL);
}

void QtPlatform::showHelpFile(QWidget* owner, const QString& path)
{
    // hhctrl.ocx is loaded on demand, as HtmlHelp does it, so a machine without it still starts.
    using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    const HMODULE library = LoadLibraryW(L"hhctrl.ocx");
    if (!library)
        return;
    // Through void(*)(), the generic function pointer, as GetProcAddress results are meant to be cast.
    const auto htmlHelp =
        reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void (*)()>(GetProcAddress(library, "HtmlHelpW")));
    if (htmlHelp)
        htmlHelp(windowOf(owner), wide(path), HH_DISPLAY_TOPIC, 0);
}

#else

bool QtPlatform::fileExists(const QString& path) const
{
    return QFileInfo(path).isFile();
}

std::optional<QString> QtPlatform::shortPath(const QString& path) const
{
    // No short names here: an existing file's path is its own short form.
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    return file.absoluteFilePath();
}

namespace {

// Volumes a user put there: removable media and what was mounted by hand. System
// mounts (/proc, /sys, /run, tmpfs, snap loops) are left out.
bool isUserVolume(const QStorageInfo& volume)
{
    const QString root = volume.rootPath();
    const bool userPlace =
        root.startsWith(u"/media/"_s) || root.startsWith(u"/run/media/"_s) || root.startsWith(u"/mnt/"_s);
    return userPlace && volume.device().startsWith("/dev/") && volume.fileSystemType() != "squashfs";
}

} // namespace

QList<Platform::Drive> QtPlatform::drives() const
{
    QList<Drive> result{{u"/"_s, QStorageInfo::root().name()}, {QDir::homePath(), u"Home"_s}};
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
        if (isUserVolume(volume))
            result.append({volume.rootPath(), volume.name()});
    }
    return result;
}

bool QtPlatform::driveReady(const QString& name) const
{
    const QFileInfo root(name);
    return root.isDir() && root.isReadable();
}

namespace {

// Windows programs begin with the "MZ" of their DOS header, which Wine needs to run them.
bool isWindowsProgram(const QString& path)
{
    QFile header(path);
    return QFileInfo(path).isFile() && header.open(QIODevice::ReadOnly) && header.read(2) == "MZ";
}

// A file this host may not execute, named like a Windows program or not.
bool isNoProgram(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && !file.isExecutable();
}

std::optional<QString> openExistingFolder(QWidget*, const QString& folder)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return u"the desktop has no program that opens folders"_s;
    return std::nullopt;
}

} // namespace

Platform::ProcessStart QtPlatform::startProcess(const QString& commandLine)
{
    const QStringList items = SplitCommandLine(commandLine);
    const QString program = items.value(0);
    if (!isWindowsProgram(program)) {
        if (isNoProgram(program))
            return {u"it is not marked as executable, and it is no Windows program, which would start with \"MZ\""_s,
                    nullptr};
        return m_children.start(program, items.mid(1));
    }
    const QString wine = QStandardPaths::findExecutable(u"wine"_s);
    if (wine.isEmpty())
        return {u"it is a Windows program, and running it here needs Wine, which is not on the PATH"_s, nullptr};
    return m_children.start(wine, items);
}

void QtPlatform::openWithShell(QWidget*, const QString& target)
{
    QDesktopServices::openUrl(QUrl(target));
}

void QtPlatform::showHelpFile(QWidget*, const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

#endif

std::optional<QString> QtPlatform::openFolder(QWidget* owner, const QString& path)
{
    // Looked for first on every host: the Linux desktop passes over a missing folder in
    // silence, and the Windows shell may take a missing folder's name for a program's.
    if (!QFileInfo(path).isDir())
        return u"it does not exist"_s;
    // Always a folder of the file system, however it looks: "http://x" lies below the
    // current folder, "C:" is a drive on Windows and a folder's name elsewhere.
    return openExistingFolder(owner, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}
