// The main window at a fractional scale, given as the first argument ("1.5"), which ctest runs
// at 1.25, 1.5 and 1.75: every text box and list keeps the whole frame around it.
#include "platform/FakePlatform.h"
#include "ui/Form1.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

class ScalingTest : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;

private Q_SLOTS:
    void textBoxesAndListsKeepTheirWholeFrame();
};

namespace {

// Within the two outermost rows (or columns) of device pixels on that side of the box a border
// is drawn: a colour that is neither the box's inside nor what lies beyond it.
bool borderDrawn(const QImage& window, const QRect& box, Qt::Edge edge)
{
    const qreal scale = window.devicePixelRatio();
    const bool across = edge == Qt::TopEdge || edge == Qt::BottomEdge; // a row of pixels
    const int middle = int((across ? box.center().x() : box.center().y()) * scale);
    const auto pixel = [&](int at) { return across ? window.pixel(middle, at) : window.pixel(at, middle); };
    const bool far = edge == Qt::BottomEdge || edge == Qt::RightEdge;
    const int inward = far ? -1 : 1;
    // The outermost device pixel wholly or partly inside the box.
    const int outermost = far ? int(std::ceil(((across ? box.bottom() : box.right()) + 1) * scale)) - 1
                              : int(std::floor((across ? box.top() : box.left()) * scale));
    const QRgb inside = pixel(outermost + inward * int(6 * scale));
    const QRgb beyond = pixel(outermost - inward * 2);
    for (const int at : {outermost, outermost + inward}) {
        if (pixel(at) != inside && pixel(at) != beyond)
            return true;
    }
    return false;
}

bool isFramedBox(const QWidget* widget)
{
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget))
        return area->frameShape() != QFrame::NoFrame;
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    return edit && edit->hasFrame();
}

} // namespace

void ScalingTest::textBoxesAndListsKeepTheirWholeFrame()
{
    Form1 form(m_platform, u"C:\\Tools\\Doc"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setFocus(); // no box shows the focus
    auto* pages = form.findChild<QTabWidget*>(u"TabStrip1"_s);
    int checked = 0;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        const QImage window = form.grab().toImage();
        const QList<QWidget*> widgets = form.findChildren<QWidget*>();
        for (const QWidget* widget : widgets) {
            if (!widget->isVisible() || !isFramedBox(widget))
                continue;
            const QRect box(widget->mapTo(&form, QPoint()), widget->size());
            const std::pair<Qt::Edge, const char*> sides[]{
                {Qt::TopEdge, "top"}, {Qt::LeftEdge, "left"}, {Qt::BottomEdge, "bottom"}, {Qt::RightEdge, "right"}};
            for (const auto& [edge, side] : sides)
                QVERIFY2(borderDrawn(window, box, edge),
                         qPrintable(widget->objectName() + u' ' + QLatin1StringView(side)));
            ++checked;
        }
    }
    QVERIFY(checked >= 8); // the text boxes, the lists, the command line and the Help box
}

int main(int argc, char* argv[])
{
    // Before the application exists, which reads the scale once.
    qputenv("QT_SCALE_FACTOR", argc > 1 ? QByteArray(argv[1]) : QByteArray("1.5"));
    QApplication app(argc, argv);
    ScalingTest test;
    QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        arguments.removeAt(1);
    return QTest::qExec(&test, arguments);
}

#include "tst_scaling.moc"
