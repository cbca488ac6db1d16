// Writes the program's icon as a Windows icon file, the one the Windows program carries
// in its .exe: tools/iconfile data/parchwise-configurator.ico
// The icon is drawn in code (ProgramIcon); this keeps the file in step with the drawing.
#include "ui/ProgramLook.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdio>

namespace {

QByteArray pngOfSize(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ProgramIcon().paint(&painter, image.rect());
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data();
}

template <typename Number> void append(QByteArray& bytes, Number value)
{
    const Number little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An icon directory whose images are PNG files, as Windows reads them since Vista.
QByteArray iconFile(const QList<int>& sizes)
{
    QList<QByteArray> images;
    for (const int size : sizes)
        images.append(pngOfSize(size));
    QByteArray file;
    append<quint16>(file, 0);
    append<quint16>(file, 1); // an icon, not a cursor
    append<quint16>(file, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        file.append(char(sizes[i] % 256)); // 0 stands for 256
        file.append(char(sizes[i] % 256));
        file.append(char(0)).append(char(0));
        append<quint16>(file, 1);  // planes
        append<quint16>(file, 32); // bits per pixel
        append<quint32>(file, quint32(images[i].size()));
        append<quint32>(file, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        file.append(image);
    return file;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // it draws into images only
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: iconfile FILE.ico\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray bytes = iconFile({16, 20, 24, 32, 40, 48, 64, 256});
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1;
}
