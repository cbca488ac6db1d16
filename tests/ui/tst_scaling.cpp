// The main window at a fractional scale, given as the first argument ("1.5"), which ctest runs
// at 1.25, 1.5 and 1.75: every text box and list keeps the whole frame around it.
#include "platform/FakePlatform.h"
#include "ui/Form1.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

class ScalingTest : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;

private Q_SLOTS:
    void textBoxesAndListsKeepTheirWholeFrame();
};

namespace {

// Somewhere in the last two rows (or columns) of device pixels of the box a border is drawn: a
// colour that is neither the box's inside nor what lies beyond it.
bool borderDrawn(const QImage& window, const QRect& box, Qt::Edge edge)
{
    const qreal scale = window.devicePixelRatio();
    const bool bottom = edge == Qt::BottomEdge;
    const int across = int((bottom ? box.center().x() : box.center().y()) * scale);
    const int end = int(((bottom ? box.bottom() : box.right()) + 1) * scale); // the first device pixel beyond
    const auto pixel = [&](int along) { return bottom ? window.pixel(across, along) : window.pixel(along, across); };
    const QRgb inside = pixel(end - int(6 * scale));
    const QRgb beyond = pixel(end + 1);
    for (int along = end - 2; along < end; ++along) {
        if (pixel(along) != inside && pixel(along) != beyond)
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
            QVERIFY2(borderDrawn(window, box, Qt::BottomEdge), qPrintable(widget->objectName() + u" bottom"_s));
            QVERIFY2(borderDrawn(window, box, Qt::RightEdge), qPrintable(widget->objectName() + u" right"_s));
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
