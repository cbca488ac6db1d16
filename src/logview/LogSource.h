#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Reads stretches of a log's bytes. Each thread that reads a log has a reader of its own.
class LogReader
{
public:
    virtual ~LogReader() = default;
    // Exactly length bytes from offset. What cannot be read any more, in a log cut short or
    // replaced since it was opened, reads as zero bytes.
    virtual QByteArray read(qint64 offset, qint64 length) = 0;
};

// The bytes of a log. The log is never read whole: readers take what is asked for.
class LogSource
{
public:
    virtual ~LogSource() = default;
    // How many bytes the log holds now; more than before when it has grown.
    virtual qint64 currentSize() const = 0;
    virtual std::unique_ptr<LogReader> reader() const = 0;
};

// A log file. Its readers open the file when they first read and close it when they go,
// so that the file is not held open while nobody reads it.
class FileLogSource : public LogSource
{
public:
    // Nothing when the file cannot be opened or its first bytes cannot be read.
    static std::shared_ptr<FileLogSource> open(const QString& path);

    qint64 currentSize() const override;
    std::unique_ptr<LogReader> reader() const override;

private:
    explicit FileLogSource(const QString& path) : m_path(path) {}

    const QString m_path;
};

// A log held in memory, for tests and fuzzing; append() makes it grow.
class MemoryLogSource : public LogSource
{
public:
    explicit MemoryLogSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    void append(const QByteArray& bytes) { m_bytes += bytes; }
    qint64 currentSize() const override { return m_bytes.size(); }
    std::unique_ptr<LogReader> reader() const override;

private:
    QByteArray m_bytes;
};
