#include "logview/LogSource.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Zero bytes for whatever part of length the file could not give.
QByteArray filled(QByteArray bytes, qint64 length)
{
    const qint64 got = std::max<qint64>(0, bytes.size());
    if (got < length)
        bytes.append(QByteArray(length - got, '\0'));
    return bytes;
}

class FileReader : public LogReader
{
public:
    explicit FileReader(const QString& path) : m_file(path) {}

    QByteArray read(qint64 offset, qint64 length) override
    {
        if (length <= 0)
            return {};
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
            return QByteArray(length, '\0');
        if (!m_file.seek(offset))
            return QByteArray(length, '\0');
        QByteArray bytes(length, Qt::Uninitialized);
        const qint64 got = m_file.read(bytes.data(), length);
        bytes.resize(std::max<qint64>(0, got));
        return filled(std::move(bytes), length);
    }

private:
    QFile m_file;
};

class MemoryReader : public LogReader
{
public:
    explicit MemoryReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    QByteArray read(qint64 offset, qint64 length) override
    {
        if (length <= 0)
            return {};
        const qint64 start = std::clamp<qint64>(offset, 0, m_bytes.size());
        const qint64 available = std::min(length, m_bytes.size() - start);
        return filled(m_bytes.sliced(start, available), length);
    }

private:
    const QByteArray m_bytes;
};

} // namespace

std::shared_ptr<FileLogSource> FileLogSource::open(const QString& path)
{
    // Opening a folder succeeds on some systems; reading it never gives a text.
    if (QFileInfo(path).isDir())
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // A file held by another program may open and still refuse to be read.
    char first = 0;
    if (file.size() > 0 && file.read(&first, 1) != 1)
        return nullptr;
    return std::shared_ptr<FileLogSource>(new FileLogSource(path));
}

qint64 FileLogSource::currentSize() const
{
    return std::max<qint64>(0, QFileInfo(m_path).size());
}

std::unique_ptr<LogReader> FileLogSource::reader() const
{
    return std::make_unique<FileReader>(m_path);
}

std::unique_ptr<LogReader> MemoryLogSource::reader() const
{
    return std::make_unique<MemoryReader>(m_bytes);
}
