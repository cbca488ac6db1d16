#include "platform/QtPlatform.h"

#include "platform/CommandSplit.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStorageInfo>
#include <QUrl>
#include <QWidget>

#ifdef _WIN32
#include <windows.h>
// windows.h first: the others build on its types.
#include <htmlhelp.h>
#include <shellapi.h>
#endif

using namespace Qt::StringLiterals;

Platform::Answer QtPlatform::showMessage(QWidget* owner, const Message& message)
{
    QMessageBox box(message.icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, message.caption,
                    message.text, QMessageBox::Ok, owner);
    if (message.buttons == Buttons::OkCancel) {
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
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

} // namespace

bool QtPlatform::fileExists(const QString& path) const
{
    const DWORD attributes = GetFileAttributesW(wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<QString> QtPlatform::shortPath(const QString& path) const
{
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
        wchar_t label[MAX_PATH + 1] = {};
        const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
        const bool known =
            GetVolumeInformationW(wide(driveRoot(drive)), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
        SetErrorMode(oldMode);
        result.append({drive, known ? QString::fromWCharArray(label) : QString()});
    }
    return result;
}

bool QtPlatform::driveReady(const QString& drive) const
{
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const bool ready =
        GetVolumeInformationW(wide(driveRoot(drive)), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
    SetErrorMode(oldMode);
    return ready;
}

bool QtPlatform::startProcess(const QString& commandLine)
{
    // CreateProcess takes the text as it stands; the engine's runtime splits it.
    std::wstring text = commandLine.toStdWString();
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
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

bool QtPlatform::startProcess(const QString& commandLine)
{
    const QStringList items = SplitCommandLine(commandLine);
    return !items.isEmpty() && QProcess::startDetached(items.first(), items.mid(1));
}

void QtPlatform::openWithShell(QWidget*, const QString& target)
{
    const QUrl url(target);
    const bool webAddress = url.scheme().size() > 1; // "C:" is a drive, not a scheme
    QDesktopServices::openUrl(webAddress ? url : QUrl::fromLocalFile(target));
}

void QtPlatform::showHelpFile(QWidget*, const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

#endif
