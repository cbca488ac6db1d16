#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifdef _WIN32
#include <winerror.h> // not windows.h, whose ReplaceFile macro would rename ours
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString tooLarge(qint64 largest)
{
    return u"It is larger than %1 MB"_s.arg(largest / (1024 * 1024));
}

// Why the file is not read at all: it is no regular file, or too large.
std::optional<QString> refusal(const QString& path, std::optional<qint64> largest)
{
    // Opening a folder succeeds on some systems; reading it never gives a text.
    const QFileInfo file(path);
    if (file.isDir())
        return u"It is a folder, not a file"_s;
    if (file.exists() && !file.isFile())
        return u"It is no ordinary file but a device, a pipe or a socket"_s;
    if (largest && file.size() > *largest)
        return tooLarge(*largest);
    return std::nullopt;
}

// Up to one byte more than `largest`, which tells a file that grew past the limit since it was
// looked at. Read as far as the file's size says first, so a small file costs no large buffer;
// then on in slices, for files whose size says nothing (those of /proc, a file still growing).
QByteArray readAtMost(QFile& file, qint64 largest)
{
    constexpr qint64 Slice = 1 << 20;
    QByteArray bytes = file.read(std::min(file.size(), largest) + 1);
    while (bytes.size() <= largest) {
        const QByteArray more = file.read(std::min(Slice, largest + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return bytes;
}

#ifdef _WIN32
void keepOwner(QSaveFile&, const QString&) {}

// Windows takes a colon in a file's name for a stream inside another file ("a:b.bat" is the
// stream b.bat of a file a, which no folder lists), quietly drops a trailing dot or space, and
// refuses the other characters itself: such a name is refused before anything is written.
std::optional<QString> nameRefusal(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const bool trailing = name.endsWith(u'.') || name.endsWith(u' ');
    const bool refused = std::any_of(name.cbegin(), name.cend(),
                                     [](QChar c) { return c.unicode() < 32 || QStringView(u"<>:\"|?*").contains(c); });
    if (!trailing && !refused)
        return std::nullopt;
    return qt_error_string(ERROR_INVALID_NAME);
}

// QSaveFile rewrites a file in place for a folder that refuses new files on POSIX systems only;
// on Windows the only name it would write in place is one with a colon, as a stream.
constexpr bool MayRewriteInPlace = false;
#else
std::optional<QString> nameRefusal(const QString&)
{
    return std::nullopt;
}

constexpr bool MayRewriteInPlace = true;

// The new file gets the old one's owner and group where the system lets us give them.
void keepOwner(QSaveFile& file, const QString& path)
{
    struct stat old = {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0)
        return;
    const bool given = ::fchown(file.handle(), old.st_uid, old.st_gid) == 0;
    // Only the superuser gives files away, but an owner may hand one to a group of theirs;
    // failing both, the file stays ours.
    [[maybe_unused]] const bool grouped = given || ::fchown(file.handle(), uid_t(-1), old.st_gid) == 0;
}
#endif

} // namespace

FileContent ReadWholeFile(const QString& path, std::optional<qint64> largest)
{
    if (const std::optional<QString> reason = refusal(path, largest))
        return {std::nullopt, *reason};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    QByteArray bytes = largest ? readAtMost(file, *largest) : file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    if (largest && bytes.size() > *largest)
        return {std::nullopt, tooLarge(*largest)};
    return {std::move(bytes), QString()};
}

QString SentenceOf(const QString& reason)
{
    const QString trimmed = reason.trimmed();
    return trimmed.endsWith(u'.') ? trimmed : trimmed + u'.';
}

std::optional<QString> ReplaceFile(const QString& path, const QByteArray& bytes)
{
    if (const std::optional<QString> refusal = nameRefusal(path))
        return refusal;
    QSaveFile file(path);
    // A folder that takes no new file may still let its file be rewritten in place.
    file.setDirectWriteFallback(MayRewriteInPlace);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    keepOwner(file, path);
    // Flushed before the commit, which in Qt 6.4 renames the new file over the old one even
    // when the bytes it still held could not be written (a full disk): the old file would be
    // replaced by an empty one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
