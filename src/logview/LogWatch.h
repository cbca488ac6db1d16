#pragma once

#include <QBasicTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Tells when a log file may have changed: written to, replaced, deleted or made anew. The
// system tells of changes to the file and its folder where it can, and nothing runs while the
// log stays as it is. Where its word may come late or not at all (a network drive; Windows,
// which may tell of a file's new size only once its writer's cache is flushed; a folder it
// cannot watch), the log is also looked at every PollMilliseconds. Changes in quick succession
// are told once, a short while after the first.
class LogWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollMilliseconds = 400;

    explicit LogWatch(const QString& path, QObject* parent = nullptr);

    // Whether the log is looked at now and then, as well as when the system tells of a change.
    bool polls() const { return m_poll.isActive(); }

Q_SIGNALS:
    void changed();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void noteChange();
    bool watchFile();

    const QString m_path;
    QFileSystemWatcher m_watcher;
    QBasicTimer m_settle; // from the first change told to changed()
    QBasicTimer m_poll;
};
