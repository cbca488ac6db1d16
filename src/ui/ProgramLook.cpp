#include "ui/ProgramLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

QPixmap parchment(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(QColor(0x7a, 0x4e, 0x1d), 1.5));
    painter.setBrush(QColor(0xf3, 0xe2, 0xb8));
    painter.drawRoundedRect(QRectF(5, 3, 22, 26), 3, 3);
    painter.setPen(QPen(QColor(0x5a, 0x5a, 0x8a), 1.5));
    for (const qreal y : {9.0, 13.0, 17.0, 21.0})
        painter.drawLine(QPointF(9, y), QPointF(y == 21.0 ? 17 : 23, y));
    return pixmap;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addPixmap(parchment(size));
    return icon;
}

QFont DialogFont()
{
#ifdef _WIN32
    QFont font(u"MS Shell Dlg 2"_s, 8);
#else
    QFont font(u"Liberation Sans"_s, 7); // the 8-point layout fits this face at 7 points
#endif
    font.setStyleHint(QFont::SansSerif);
    return font;
}
