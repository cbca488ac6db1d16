/*
 * Converts text to and from the host's ANSI code page, with the system's converters on Windows and
 * Qt's system encoding elsewhere, and reads or writes whole files through those conversions.
 */
#include "platform/AnsiText.h"

#include <QFile>
#include <QSaveFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

#ifdef _WIN32

QString FromAnsi(const QByteArray& bytes)
{
    // Empty input returns at once, before the system is asked to measure zero bytes.
    if (bytes.isEmpty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    // Sized by the measuring call, so the second call fills it exactly.
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), reinterpret_cast<wchar_t*>(text.data()),
                        length);
    return text;
}

QByteArray ToAnsi(const QString& text)
{
    if (text.isEmpty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, int(text.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, 0, wide, int(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

#else

QString FromAnsi(const QByteArray& bytes)
{
    QStringDecoder decode(QStringConverter::System);
    return decode(bytes);
}

QByteArray ToAnsi(const QString& text)
{
    QStringEncoder encode(QStringConverter::System);
    return encode(text);
}

#endif

std::optional<QString> ReadAnsiFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A read error after a good open also gives no text rather than a partial one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return FromAnsi(bytes);
}

bool WriteAnsiFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ToAnsi(text);
    // The commit runs only when every byte was written, so a short write leaves the old file in
    // place.
    return file.write(bytes) == bytes.size() && file.commit();
}
