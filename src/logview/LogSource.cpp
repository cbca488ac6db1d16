#include "logview/LogSource.h"

#include <algorithm>

namespace {

// How many of its last bytes a log that grows must still hold where it ended before.
constexpr qint64 EndLength = 4096;

// length bytes at offset, or nothing when the file holds fewer or cannot be read.
std::optional<QByteArray> readExactly(const SharedFile& file, qint64 offset, qint64 length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    if (file.readAt(offset, bytes.data(), length) != length)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<LogVersion> LogVersion::of(const SharedFile& file)
{
    const std::optional<SharedFile::Status> status = file.status();
    if (!status)
        return std::nullopt;
    std::optional<QByteArray> first = readExactly(file, 0, std::min(status->size, FingerprintLength));
    if (!first)
        return std::nullopt;
    return LogVersion(status->identity, std::move(*first));
}

std::optional<qint64> LogVersion::sizeIn(const SharedFile& file) const
{
    const std::optional<SharedFile::Status> status = file.status();
    if (!status || status->identity != m_identity || status->size < m_first.size())
        return std::nullopt;
    if (readExactly(file, 0, m_first.size()) != m_first)
        return std::nullopt;
    return status->size;
}

FileLogSource::FileLogSource(std::unique_ptr<SharedFile> file, const LogVersion& version)
    : m_file(std::move(file)), m_version(version)
{
    endStillHolds(m_version.sizeIn(*m_file).value_or(0));
}

FileLogSource::~FileLogSource() = default;

std::shared_ptr<FileLogSource> FileLogSource::open(const QString& path)
{
    std::unique_ptr<SharedFile> file = SharedFile::open(path);
    if (!file)
        return nullptr;
    const std::optional<LogVersion> version = LogVersion::of(*file);
    if (!version)
        return nullptr;
    return std::shared_ptr<FileLogSource>(new FileLogSource(std::move(file), *version));
}

// The size the file has now while it holds the version: never smaller than it was.
std::optional<qint64> FileLogSource::checkedSize() const
{
    const std::optional<qint64> size = m_version.sizeIn(*m_file);
    if (!size || *size < m_reached.load())
        return std::nullopt;
    qint64 reached = m_reached.load();
    while (*size > reached && !m_reached.compare_exchange_weak(reached, *size)) {
    }
    return size;
}

// Whether the bytes the log ended with when last looked at are still there, now that it has a
// size; they are then the last bytes before that size.
bool FileLogSource::endStillHolds(qint64 size) const
{
    const std::lock_guard lock(m_endMutex);
    if (size == m_end.size)
        return true;
    if (size < m_end.size || readExactly(*m_file, m_end.size - m_end.last.size(), m_end.last.size()) != m_end.last)
        return false;
    const qint64 length = std::min(size, EndLength);
    std::optional<QByteArray> last = readExactly(*m_file, size - length, length);
    if (!last)
        return false;
    m_end = {size, std::move(*last)};
    return true;
}

std::optional<qint64> FileLogSource::currentSize() const
{
    if (isLost())
        return std::nullopt;
    const std::optional<qint64> size = checkedSize();
    if (size && endStillHolds(*size))
        return size;
    setLost();
    return std::nullopt;
}

// The bytes are checked after they were read, so that they are known to be of the version
// even if the file changed while they were read.
std::optional<QByteArray> FileLogSource::read(qint64 offset, qint64 length) const
{
    if (isLost())
        return std::nullopt;
    std::optional<QByteArray> bytes = readExactly(*m_file, offset, std::max<qint64>(0, length));
    const std::optional<qint64> size = checkedSize();
    if (bytes && size && offset + length <= *size)
        return bytes;
    setLost();
    return std::nullopt;
}

FileLogSource::Place FileLogSource::placeAt(const QString& path) const
{
    const std::unique_ptr<SharedFile> file = SharedFile::open(path);
    if (!file)
        return Place::Missing;
    return m_version.sizeIn(*file) ? Place::Same : Place::Other;
}

void MemoryLogSource::append(const QByteArray& bytes)
{
    const std::lock_guard lock(m_mutex);
    m_bytes += bytes;
}

std::optional<qint64> MemoryLogSource::currentSize() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes.size();
}

std::optional<QByteArray> MemoryLogSource::read(qint64 offset, qint64 length) const
{
    const std::lock_guard lock(m_mutex);
    if (offset < 0 || length < 0 || offset + length > m_bytes.size())
        return std::nullopt;
    return m_bytes.sliced(offset, length);
}
