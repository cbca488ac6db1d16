#include "logview/LogWatch.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QTimerEvent>

using namespace Qt::StringLiterals;

namespace {

// Writers flush often: changes within this time are told once.
constexpr int SettleMilliseconds = 50;

#ifndef Q_OS_WIN
// File systems whose files others write from other machines, which the system hears nothing of.
bool isRemote(const QString& folder)
{
    const QByteArray type = QStorageInfo(folder).fileSystemType().toLower();
    for (const char* remote : {"nfs", "cifs", "smb", "9p", "afs", "ncp", "fuse.sshfs", "davfs"}) {
        if (type.startsWith(remote))
            return true;
    }
    return false;
}
#endif

} // namespace

LogWatch::LogWatch(const QString& path, QObject* parent) : QObject(parent), m_path(path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const bool watched = m_watcher.addPath(folder) && (watchFile() || !QFileInfo::exists(path));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LogWatch::noteChange);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchFile();
        noteChange();
    });
#ifdef Q_OS_WIN
    Q_UNUSED(watched);
    const bool mayBeLate = true;
#else
    const bool mayBeLate = !watched || isRemote(folder);
#endif
    if (mayBeLate)
        m_poll.start(PollMilliseconds, this);
}

// The file the path names now: a file made anew or renamed over the old one is another file.
bool LogWatch::watchFile()
{
    if (m_watcher.files().contains(m_path))
        m_watcher.removePath(m_path);
    return QFileInfo::exists(m_path) && m_watcher.addPath(m_path);
}

void LogWatch::noteChange()
{
    if (!m_settle.isActive())
        m_settle.start(SettleMilliseconds, this);
}

void LogWatch::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_settle.timerId())
        m_settle.stop();
    else if (event->timerId() != m_poll.timerId())
        return QObject::timerEvent(event);
    Q_EMIT changed();
}
