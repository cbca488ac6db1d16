#include "ui/ProgramLook.h"

#include "platform/SystemFont.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

using namespace Qt::StringLiterals;

namespace {

// An icon drawn in code on a 32 × 32 grid, at whatever size is asked for and only when
// it is asked for: nothing is painted, and no image plugin is loaded, while the program starts.
class PaintedIconEngine : public QIconEngine
{
public:
    using Drawing = void (*)(QPainter&);

    explicit PaintedIconEngine(Drawing draw) : m_draw(draw) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        m_draw(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }

    QIconEngine* clone() const override { return new PaintedIconEngine(m_draw); }

private:
    Drawing m_draw;
};

// A sheet of parchment with lines of text.
void drawParchment(QPainter& painter)
{
    painter.setPen(QPen(QColor(0x7a, 0x4e, 0x1d), 1.5));
    painter.setBrush(QColor(0xf3, 0xe2, 0xb8));
    painter.drawRoundedRect(QRectF(5, 3, 22, 26), 3, 3);
    painter.setPen(QPen(QColor(0x5a, 0x5a, 0x8a), 1.5));
    for (const qreal y : {9.0, 13.0, 17.0, 21.0})
        painter.drawLine(QPointF(9, y), QPointF(y == 21.0 ? 17 : 23, y));
}

// The chevron of a menu bar too narrow for its menus.
void drawChevron(QPainter& painter)
{
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 3));
    for (const qreal x : {8.0, 17.0})
        painter.drawPolyline(QPolygonF{{x, 9}, {x + 7, 16}, {x, 23}});
}

// The host's style, except that a frame's caption interrupts its border line instead of
// standing above it, and that the menu bar's chevron is drawn rather than read from an
// image file (which would load every image plugin while the window is created).
class ProgramStyle : public QProxyStyle
{
public:
    // The frames of text boxes and lists: a line one pixel wide on each side, in the text's
    // colour when the box has the focus. Filled rather than stroked, each side covers whole
    // device pixels at a fractional scale (1.25, 1.5), where the styles' own lines fall between
    // pixels, under the box's contents, or outside the themed part Windows draws.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const bool scrollArea = element == PE_Frame && qobject_cast<const QAbstractScrollArea*>(widget);
        if (element != PE_FrameLineEdit && !scrollArea) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QColor colour = option->state & State_HasFocus ? option->palette.color(QPalette::Highlight)
                                                             : option->palette.color(QPalette::Mid);
        const QRect& box = option->rect;
        for (const QRect& side :
             {QRect(box.left(), box.top(), box.width(), 1), QRect(box.left(), box.bottom(), box.width(), 1),
              QRect(box.left(), box.top(), 1, box.height()), QRect(box.right(), box.top(), 1, box.height())})
            painter->fillRect(side, colour);
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
            return QIcon(new PaintedIconEngine(drawChevron));
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !frame)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const int captionHeight = frame->fontMetrics.height();
        const QRect border = frame->rect.adjusted(0, captionHeight / 2, 0, 0);
        switch (part) {
        case SC_GroupBoxLabel:
            return {frame->rect.left() + 6, frame->rect.top(), frame->fontMetrics.horizontalAdvance(frame->text) + 4,
                    captionHeight};
        case SC_GroupBoxContents:
            return border.adjusted(2, captionHeight / 2 + 2, -2, -2);
        default:
            return border;
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !frame) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // An etched border line, as classic Windows frames have; styles' own group-box
        // frames keep a caption-high margin of their own.
        const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
        const QRect border = subControlRect(control, option, SC_GroupBoxFrame, widget);
        painter->save();
        painter->setClipRegion(QRegion(frame->rect).subtracted(caption));
        qDrawShadeRect(painter, border, frame->palette, true, 1);
        painter->restore();
        drawItemText(painter, caption.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, frame->palette,
                     frame->state & State_Enabled, frame->text, QPalette::WindowText);
    }
};

} // namespace

QIcon ProgramIcon()
{
    return QIcon(new PaintedIconEngine(drawParchment));
}

QFont DialogFont()
{
#ifdef _WIN32
    // The dialog font's face (Tahoma); at 8 points its captions outgrow the layout's controls.
    // Smoothed: Wine's Tahoma loses thin strokes when drawn without smoothing at this size.
    QFont font(SystemFaceOf(u"MS Shell Dlg 2"_s));
    font.setPointSizeF(7.5);
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
#else
    QFont font(u"Liberation Sans"_s, 7); // the 8-point layout fits this face at 7 points
    font.setStyleHint(QFont::SansSerif);
#endif
    return font;
}

QColor SystemColourOf(SystemColour colour, const QPalette& palette)
{
    if (const std::optional<quint32> rgb = WindowsSystemColour(colour))
        return QColor::fromRgb(*rgb);
    switch (colour) {
    case SystemColour::InactiveTitleBar:
        return palette.color(QPalette::Dark); // what Qt draws an inactive window's title bar with
    case SystemColour::WindowBackground:
        return palette.color(QPalette::Base);
    case SystemColour::InactiveBorder:
        break;
    }
    return palette.color(QPalette::Window); // the face colour, which window borders have
}

void ApplyProgramLook()
{
    if (!dynamic_cast<ProgramStyle*>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle);
    // Without a class name this also drops the desktop's own menu, tooltip and message fonts.
    QApplication::setFont(DialogFont());
}
