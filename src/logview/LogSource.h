#pragma once

#include "platform/SharedFile.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// Whether more may still be written to a log, or it is known to be complete (its writer has
// ended). While more may come, a character that the log ends inside of is held back, since its
// writer may not have written all its bytes yet: it is taken in once they are there, or as it
// stands once the log is complete.
enum class LogEnd { MayGrow, Final };

// The bytes of one version of a log. A log that grows is still the same version; one cut short
// or written anew is another. The log is never read whole: readers take what they ask for, from
// any thread.
class LogSource
{
public:
    virtual ~LogSource() = default;
    // How many bytes the version holds now, more than before when the log has grown; nothing
    // once it can no longer be read.
    virtual std::optional<qint64> currentSize() const = 0;
    // Exactly length bytes from offset; nothing once the version can no longer be read.
    virtual std::optional<QByteArray> read(qint64 offset, qint64 length) const = 0;
    // Whether a read found that the version can no longer be read. It stays lost.
    bool isLost() const { return m_lost.load(); }

protected:
    void setLost() const { m_lost.store(true); }

private:
    mutable std::atomic<bool> m_lost = false;
};

// What tells one version of a log file from the next: the file itself, how far it reached and
// its first bytes. The file that held the version still holds it while it is the same file,
// not shorter, and starts with the same bytes; a log cut short, or written anew in place, or
// another file at the log's path, does not.
class LogVersion
{
public:
    static constexpr qint64 FingerprintLength = 64 * 1024;

    // Nothing when the file cannot be looked at.
    static std::optional<LogVersion> of(const SharedFile& file);
    // The size the file has now when it still holds this version.
    std::optional<qint64> sizeIn(const SharedFile& file) const;

private:
    LogVersion(const SharedFile::Identity& identity, QByteArray first) : m_identity(identity), m_first(std::move(first))
    {
    }

    SharedFile::Identity m_identity;
    QByteArray m_first; // the first bytes, up to FingerprintLength
};

// A log file, held open from the first look on: a log renamed over or deleted and made anew
// reads as it was, and one that grows reads as far as it has grown. Every read checks that the
// file still holds the version it was opened on; once it does not, the log is lost. A log that
// has grown must also still hold the bytes it ended with before, and it never grows shorter:
// a log written anew in place from the same first bytes is another version too.
class FileLogSource : public LogSource
{
public:
    // What a path leads to now, for this log.
    enum class Place { Same, Other, Missing };

    // Nothing when the file cannot be opened or its first bytes cannot be read.
    static std::shared_ptr<FileLogSource> open(const QString& path);
    ~FileLogSource() override;

    std::optional<qint64> currentSize() const override;
    std::optional<QByteArray> read(qint64 offset, qint64 length) const override;
    // Whether the file at a path is this version of the log (it may have grown), another file or
    // version, or nothing that can be read.
    Place placeAt(const QString& path) const;

private:
    // Where the version ended when last looked at, and its last bytes there.
    struct End
    {
        qint64 size = 0;
        QByteArray last;
    };

    FileLogSource(std::unique_ptr<SharedFile> file, const LogVersion& version);
    std::optional<qint64> checkedSize() const;
    bool endStillHolds(qint64 size) const;

    const std::unique_ptr<SharedFile> m_file;
    const LogVersion m_version;
    mutable std::atomic<qint64> m_reached = 0; // the largest size seen
    mutable std::mutex m_endMutex;
    mutable End m_end;
};

// A log held in memory, for tests and fuzzing; append() makes it grow, from any thread.
class MemoryLogSource : public LogSource
{
public:
    explicit MemoryLogSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    void append(const QByteArray& bytes);
    std::optional<qint64> currentSize() const override;
    std::optional<QByteArray> read(qint64 offset, qint64 length) const override;

private:
    mutable std::mutex m_mutex;
    QByteArray m_bytes;
};
