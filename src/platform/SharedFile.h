#pragma once

#include <QString>

#include <memory>
#include <optional>

// A regular file held open for reading without standing in another program's way: on Windows it
// is opened with read, write and delete sharing, so whoever writes it can go on writing, rename
// it or delete it; elsewhere that is how files are opened anyway. A file renamed over or deleted
// while held stays readable as it was. Reads name their offset, so that threads share the file.
class SharedFile
{
public:
    // What tells one file from another, whatever its name: its volume and its number there.
    struct Identity
    {
        quint64 volume = 0;
        quint64 file = 0;

        friend bool operator==(const Identity&, const Identity&) = default;
    };

    struct Status
    {
        Identity identity;
        qint64 size = 0;
    };

    // Nothing when the path names no regular file or it cannot be opened for reading.
    static std::unique_ptr<SharedFile> open(const QString& path);
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // Nothing when the system cannot tell.
    std::optional<Status> status() const;
    // Reads up to length bytes at offset into `into`: how many it read (fewer at the file's
    // end), or -1 when reading failed.
    qint64 readAt(qint64 offset, char* into, qint64 length) const;

private:
    explicit SharedFile(qintptr handle) : m_handle(handle) {}

    const qintptr m_handle; // a Windows HANDLE, or a descriptor elsewhere
};
