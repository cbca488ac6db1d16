#include "WindowChecks.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

// Each window's frame as the window system has it: a sizing border or a fixed one, and the
// minimise and maximise boxes.
class WindowFramesTest : public QObject
{
    Q_OBJECT

    MainWindowFixture m_main;
    QTemporaryDir m_output;

private Q_SLOTS:
    void init();
    void cleanup() { m_main.stop(); }
    void eachWindowHasItsBorder_data();
    void eachWindowHasItsBorder();
};

namespace {

struct Frame
{
    bool sizable = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
};

#ifdef Q_OS_WIN
// What Windows draws: the style bits of the window itself.
Frame frameOf(const QWidget* window)
{
    const LONG style = GetWindowLongW(reinterpret_cast<HWND>(window->winId()), GWL_STYLE);
    return {(style & WS_THICKFRAME) != 0, (style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0};
}
#else
// What the window manager is asked for: the boxes, and a size it may change or not.
Frame frameOf(const QWidget* window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    return {window->minimumSize() != window->maximumSize(), flags.testFlag(Qt::WindowMinimizeButtonHint),
            flags.testFlag(Qt::WindowMaximizeButtonHint)};
}
#endif

} // namespace

void WindowFramesTest::init()
{
    m_main.start();
    m_main.form->setOutputFolder(m_output.path());
    QFile log(m_output.filePath(u"Project1.log"_s));
    QVERIFY(log.open(QIODevice::WriteOnly));
}

void WindowFramesTest::eachWindowHasItsBorder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("command"); // the button or menu item that opens it
    QTest::addColumn<bool>("sizable");
    QTest::addColumn<bool>("boxes");
    QTest::addRow("main window: fixed single, no boxes") << u"Form1"_s << QString() << false << false;
    QTest::addRow("log viewer: fixed single, no boxes") << u"frmViewLog"_s << u"btnViewLogfile"_s << false << false;
    QTest::addRow("About box: fixed dialog, no boxes") << u"frmAbout"_s << u"About"_s << false << false;
    QTest::addRow("chooser: sizable, both boxes") << u"frmFileManager"_s << u"btnInputFolder"_s << true << true;
    QTest::addRow("database dialog: sizable") << u"FormAddDatabase"_s << u"CommandAddDatabase"_s << true << false;
}

void WindowFramesTest::eachWindowHasItsBorder()
{
    QFETCH(QString, window);
    QFETCH(QString, command);
    QFETCH(bool, sizable);
    QFETCH(bool, boxes);
    if (auto* item = m_main.form->findChild<QAction*>(command))
        item->trigger();
    else if (!command.isEmpty())
        m_main.control<QPushButton>(command)->click();
    QWidget* shown = window == u"Form1" ? m_main.form.get() : m_main.control(window);
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    const Frame frame = frameOf(shown);
    QCOMPARE(frame.sizable, sizable);
    QCOMPARE(frame.minimizeBox, boxes);
    QCOMPARE(frame.maximizeBox, boxes);
}

QTEST_MAIN(WindowFramesTest)
#include "tst_windowframes.moc"
