/*
 * Opens a regular file for reading and reads it at explicit offsets, with one branch for Win32
 * handles and one for POSIX descriptors. open refuses anything that is not a regular disk file and
 * closes what it opened before giving up. Each SharedFile owns its handle until destruction.
 * status pairs the file's volume and number with its size, and readAt loops until the length is
 * read, the file ends or a read fails.
 */
#include "platform/SharedFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

namespace {

// The header keeps the handle as a qintptr, which keeps windows.h out of it; this turns it back.
HANDLE handleOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::unique_ptr<SharedFile> SharedFile::open(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    // OPEN_EXISTING never creates a file. FILE_SHARE_DELETE lets another program rename or delete
    // the file while this handle holds it.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // Pipes, consoles and character devices are refused, and the handle is closed first so it does
    // not leak.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::unique_ptr<SharedFile>(new SharedFile(reinterpret_cast<qintptr>(handle)));
}

SharedFile::~SharedFile()
{
    CloseHandle(handleOf(m_handle));
}

std::optional<SharedFile::Status> SharedFile::status() const
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!GetFileInformationByHandle(handleOf(m_handle), &information))
        return std::nullopt;
    // Both values are split into two DWORDs: a high part of 1 and a low part of 2 give
    // 0x100000002.
    const quint64 index = quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    const quint64 size = quint64(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    return Status{{information.dwVolumeSerialNumber, index}, qint64(size)};
}

// Each read names its offset; the handle's own position is never relied on.
qint64 SharedFile::readAt(qint64 offset, char* into, qint64 length) const
{
    qint64 done = 0;
    while (done < length) {
        OVERLAPPED at = {};
        at.Offset = DWORD(quint64(offset + done));
        at.OffsetHigh = DWORD(quint64(offset + done) >> 32);
        // One ReadFile call takes at most 0x7FFFFFFF bytes, so a 5 GiB request goes through
        // several passes of the loop.
        const DWORD wanted = DWORD(std::min<qint64>(length - done, std::numeric_limits<DWORD>::max() / 2));
        DWORD got = 0;
        // Passing an OVERLAPPED on this synchronous handle reads at its offset. ERROR_HANDLE_EOF
        // means the offset lay at or past the end, so the bytes read so far are returned.
        if (!ReadFile(handleOf(m_handle), into + done, wanted, &got, &at))
            return GetLastError() == ERROR_HANDLE_EOF ? done : -1;
        // A read of zero bytes is the end of the file; breaking here keeps the loop from spinning.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

#else

std::unique_ptr<SharedFile> SharedFile::open(const QString& path)
{
    // Not held up by a pipe that nobody writes: what is no regular file is refused once open.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    struct stat status = {};
    // Only after opening can fstat show what the path named; anything other than a regular file is
    // closed and refused.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<SharedFile>(new SharedFile(descriptor));
}

SharedFile::~SharedFile()
{
    ::close(int(m_handle));
}

std::optional<SharedFile::Status> SharedFile::status() const
{
    struct stat status = {};
    if (::fstat(int(m_handle), &status) != 0)
        return std::nullopt;
    // st_dev and st_ino together tell files apart, as the volume serial and file index do on
    // Windows.
    return Status{{quint64(status.st_dev), quint64(status.st_ino)}, qint64(status.st_size)};
}

qint64 SharedFile::readAt(qint64 offset, char* into, qint64 length) const
{
    qint64 done = 0;
    while (done < length) {
        // pread leaves the descriptor's offset alone, so concurrent readAt calls do not disturb
        // each other. A call interrupted by a signal is retried.
        const ssize_t got = ::pread(int(m_handle), into + done, size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

#endif
