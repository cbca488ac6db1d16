/*
 * These tests build the main window and compare it with `Form1ControlTable` and `Form1MenuTable`,
 * row by row, under both host conventions. Each data row is an index into a table. `startWith`
 * restarts the fixture only when the host form changes, so all rows for one host share a single
 * window, and the table is rebuilt with that host's conventions. For each control the tests check
 * its class, caption, twips geometry, parent, page visibility, tooltip, accessible name, focus
 * help, refresh on leaving, and the next stop in the focus order. Menus are checked under the
 * first host only.
 */
#include "WindowChecks.h"
#include "platform/HostConventions.h"
#include "ui/Form1Table.h"
#include "ui/ProgramLook.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The main window as built, compared with its tables row by row, in the texts of either host.
class Form1TableTest : public QObject
{
    Q_OBJECT

    MainWindowFixture m_main;
    // Empty at the start, so the first `startWith` always starts a window.
    QString m_hostForm; // of the window started last
    QList<ControlRow> m_table;

    void startWith(const QString& hostForm);
    QWidget* control(const QString& name) const { return m_main.control(name); }
    const ControlRow& rowOf(int focusOrder) const;
    QWidget* focusStopAt(QWidget* widget) const;
    QWidget* nextFocusStop(QWidget* from) const;
    void showPage(Page page);
    void verifyKindAndCaption(const ControlRow& row, QWidget* widget);
    void verifyPlace(const ControlRow& row, QWidget* widget);
    void verifyPage(const ControlRow& row, QWidget* widget);
    void verifyNames(const ControlRow& row, QWidget* widget);
    void verifyFocus(const ControlRow& row, QWidget* widget);

private Q_SLOTS:
    void cleanupTestCase() { m_main.stop(); }
    void eachControlIsAsTheTableSays_data();
    void eachControlIsAsTheTableSays();
    void eachMenuIsAsTheTableSays_data();
    void eachMenuIsAsTheTableSays();
};

namespace {

// The data functions add rows host by host in this order, so the window is started only once per
// host.
const QStringList HostForms{u"windows"_s, u"posix"_s};

HostConventions conventionsOf(const QString& hostForm)
{
    // Any string other than "windows" gets the POSIX conventions.
    return hostForm == u"windows" ? HostConventions::windows() : HostConventions::posix();
}

const char* classOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Line:
        return "QFrame";
    case ControlKind::TabStrip:
        return "QTabWidget";
    case ControlKind::Frame:
        return "QGroupBox";
    case ControlKind::Label:
    case ControlKind::TwoLineLabel:
        return "QLabel";
    case ControlKind::TextBox:
        return "QLineEdit";
    case ControlKind::CommandLineBox:
        return "CommandLineBox";
    case ControlKind::HelpBox:
        return "QPlainTextEdit";
    case ControlKind::CheckBox:
        return "QCheckBox";
    case ControlKind::OptionButton:
        return "QRadioButton";
    case ControlKind::DropDownList:
        return "QComboBox";
    case ControlKind::ListBox:
        return "QListWidget";
    case ControlKind::Button:
        return "QPushButton";
    }
    // Reached only for a kind outside the switch; the empty name then fails the class comparison.
    return "";
}

// What a control shows as its caption; for a line or the tab strip, the name screen readers give it.
QString captionOf(const QWidget* widget)
{
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    // Only a plain `QFrame` matches, since the class name is compared exactly; labels, which are
    // frames too, were taken above.
    if (qobject_cast<const QTabWidget*>(widget) || widget->metaObject()->className() == QByteArray("QFrame"))
        return widget->accessibleName();
    return QString();
}

QStringList tabsOf(const QTabWidget* tabs)
{
    QStringList captions;
    for (int tab = 0; tab < tabs->count(); ++tab)
        captions.append(tabs->tabText(tab));
    return captions;
}

} // namespace

void Form1TableTest::startWith(const QString& hostForm)
{
    // Rows of the same host reuse the running window and its table.
    if (hostForm == m_hostForm)
        return;
    m_main.start(conventionsOf(hostForm));
    m_hostForm = hostForm;
    m_table = Form1ControlTable(conventionsOf(hostForm));
}

const ControlRow& Form1TableTest::rowOf(int focusOrder) const
{
    // Returns the first row with that place; `qFatal` stops the run if there is none.
    const auto row = std::ranges::find(m_table, focusOrder, &ControlRow::focusOrder);
    if (row == m_table.cend())
        qFatal("no control has the place %d in the focus order", focusOrder);
    return *row;
}

// The control of the table whose focus stop widget is: the tab strip's is its tab bar.
QWidget* Form1TableTest::focusStopAt(QWidget* widget) const
{
    // Focus lands on the tab bar, so it is mapped back to the tab widget, which is what the table
    // names.
    if (auto* tabs = qobject_cast<QTabWidget*>(widget->parentWidget()); tabs && tabs->tabBar() == widget)
        widget = tabs;
    // A `focusOrder` of zero marks a control that is not a stop.
    const bool isStop = std::ranges::any_of(
        m_table, [&](const ControlRow& row) { return row.focusOrder > 0 && row.name == widget->objectName(); });
    return isStop ? widget : nullptr;
}

QWidget* Form1TableTest::nextFocusStop(QWidget* from) const
{
    // Follows the focus chain all the way round; it returns null only if no other stop is met
    // before coming back to `from`.
    for (QWidget* next = from->nextInFocusChain(); next != from; next = next->nextInFocusChain()) {
        // `stop != from` skips the tab bar, which maps back to the tab strip it started from.
        if (QWidget* stop = focusStopAt(next); stop && stop != from)
            return stop;
    }
    return nullptr;
}

void Form1TableTest::showPage(Page page)
{
    // Pages with no tab of their own (Always, Never) show the first tab.
    m_main.control<QTabWidget>(u"TabStrip1"_s)->setCurrentIndex(TabOf(page).value_or(0));
}

void Form1TableTest::eachControlIsAsTheTableSays_data()
{
    QTest::addColumn<QString>("hostForm");
    QTest::addColumn<int>("row");
    for (const QString& hostForm : HostForms) {
        const QList<ControlRow> table = Form1ControlTable(conventionsOf(hostForm));
        for (int row = 0; row < table.size(); ++row)
            QTest::addRow("%s: %s", qPrintable(hostForm), qPrintable(table.at(row).name)) << hostForm << row;
    }
}

void Form1TableTest::eachControlIsAsTheTableSays()
{
    QFETCH(QString, hostForm);
    QFETCH(int, row);
    startWith(hostForm);
    const ControlRow& expected = m_table.at(row);
    QWidget* widget = control(expected.name);
    verifyKindAndCaption(expected, widget);
    verifyPlace(expected, widget);
    verifyPage(expected, widget);
    verifyNames(expected, widget);
    verifyFocus(expected, widget);
}

void Form1TableTest::verifyKindAndCaption(const ControlRow& row, QWidget* widget)
{
    // An exact class-name match, so a subclass of the expected class fails.
    QCOMPARE(widget->metaObject()->className(), classOf(row.kind));
    QCOMPARE(captionOf(widget), row.caption);
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        QCOMPARE(label->wordWrap(), row.kind == ControlKind::TwoLineLabel);
    if (const auto* list = qobject_cast<const QComboBox*>(widget))
        QVERIFY(!list->isEditable());
    if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
        QCOMPARE(tabsOf(tabs), Form1Tabs());
    if (row.colour) {
        // A line shows its colour as the window background; the other controls show it in the Base
        // role.
        const QPalette::ColorRole role = row.kind == ControlKind::Line ? QPalette::Window : QPalette::Base;
        QCOMPARE(widget->palette().color(role), SystemColourOf(*row.colour, QApplication::palette()));
    }
}

void Form1TableTest::verifyPlace(const ControlRow& row, QWidget* widget)
{
    const QRect& twips = row.twips;
    // The table holds twips, and `TwipsRect` converts them to the pixels the geometry is compared
    // with.
    QCOMPARE(widget->geometry(), TwipsRect(twips.left(), twips.top(), twips.width(), twips.height()));
    // With no frame named, the control must sit directly on the central widget.
    const QWidget* container = row.frame.isEmpty() ? m_main.form->centralWidget() : control(row.frame);
    QCOMPARE(widget->parentWidget(), container);
    if (!row.frame.isEmpty()) {
        const auto frame = std::ranges::find(m_table, row.frame, &ControlRow::name);
        // A control inside a frame must belong to the same page as the frame.
        QCOMPARE(frame->page, row.page);
    }
}

// Each page shows its own controls and those always in view; the extras are never shown.
void Form1TableTest::verifyPage(const ControlRow& row, QWidget* widget)
{
    for (const Page page : {Page::General, Page::Formatting, Page::Databases, Page::Miscellaneous}) {
        showPage(page);
        // A control is visible only on its own page or when it is always shown; a failure names
        // the tab being shown.
        QVERIFY2(widget->isVisible() == (row.page == Page::Always || row.page == page),
                 qPrintable(Form1Tabs().at(*TabOf(page))));
    }
    if (row.page == Page::Never)
        QVERIFY(!widget->isEnabled());
}

void Form1TableTest::verifyNames(const ControlRow& row, QWidget* widget)
{
    QCOMPARE(widget->toolTip(), row.tooltip);
    if (row.namedBy.isEmpty()) {
        // Without a naming control, the accessible name is the caption with its `&` mnemonic
        // markers removed, e.g. "&Save" becomes "Save".
        QCOMPARE(widget->accessibleName(), QString(row.caption).remove(u'&'));
        return;
    }
    QWidget* namer = control(row.namedBy);
    QCOMPARE(widget->accessibleName(), captionOf(namer));
    if (const auto* label = qobject_cast<const QLabel*>(namer))
        QCOMPARE(label->buddy(), widget);
}

// The help text a control puts up when it gets the focus, whether leaving it recomposes the
// line (a line edited by hand shows it), and the control after it in the focus order.
void Form1TableTest::verifyFocus(const ControlRow& row, QWidget* widget)
{
    if (row.focusOrder == 0) {
        QVERIFY(row.helpOnFocus.isEmpty() && !row.refreshOnFocusLoss);
        // A non-stop control either refuses Tab focus or is disabled.
        QVERIFY(!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled());
        return;
    }
    // Focus is parked on some other control; `btnRunTask` itself uses `btnQuit` instead.
    QWidget* elsewhere = control(row.name == u"btnRunTask" ? u"btnQuit"_s : u"btnRunTask"_s);
    showPage(row.page);
    elsewhere->setFocus(Qt::TabFocusReason);
    // A known status text shows whether gaining the focus replaced it.
    m_main.form->setStatus(u"before"_s);
    const QString handEdited = u"edited by hand"_s;
    // The hand edit survives leaving the control unless that control recomposes the line.
    m_main.control<CommandLineBox>(u"txtCommandLineOptions"_s)->setCommandLine(handEdited);

    widget->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_main.control<QPlainTextEdit>(u"txtStatus"_s)->toPlainText(),
             row.helpOnFocus.isEmpty() ? u"before"_s : row.helpOnFocus);
    elsewhere->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_main.line() != handEdited, row.refreshOnFocusLoss);

    // The last stop in the order has no successor to check.
    if (row.focusOrder < std::ranges::max(m_table, {}, &ControlRow::focusOrder).focusOrder)
        QCOMPARE(nextFocusStop(widget), control(rowOf(row.focusOrder + 1).name));
}

void Form1TableTest::eachMenuIsAsTheTableSays_data()
{
    QTest::addColumn<int>("row");
    const QList<MenuRow> table = Form1MenuTable();
    for (int row = 0; row < table.size(); ++row)
        QTest::addRow("%s", qPrintable(table.at(row).name)) << row;
}

// Menus in the order of the bar, items in the order of their menu.
void Form1TableTest::eachMenuIsAsTheTableSays()
{
    QFETCH(int, row);
    // Menu texts are the same under both hosts, so only the first one is used.
    startWith(HostForms.first());
    const QList<MenuRow> table = Form1MenuTable();
    const MenuRow& expected = table.at(row);
    const QList<MenuRow> before = table.first(row);
    const auto inSameMenu = [&](const MenuRow& other) { return other.menu == expected.menu; };
    // Counting the earlier rows of the same menu gives this row's index; top-level menus have an
    // empty `menu`, so for them the count is their place on the bar. For example, the third item
    // of a menu gets place 2.
    const qsizetype place = std::ranges::count_if(before, inSameMenu);
    if (expected.menu.isEmpty()) {
        auto* menu = m_main.control<QMenu>(expected.name);
        QCOMPARE(menu->title(), expected.caption);
        QCOMPARE(m_main.form->menuBar()->actions().at(place), menu->menuAction());
        return;
    }
    auto* item = m_main.control<QAction>(expected.name);
    QCOMPARE(item->text(), expected.caption);
    QCOMPARE(m_main.control<QMenu>(expected.menu)->actions().at(place), item);
    QCOMPARE(item->isCheckable(), expected.checkMark);
    // A checkable item must match the table's check mark, and its shortcut must match too.
    QCOMPARE(item->shortcut(), expected.shortcut);
}

QTEST_MAIN(Form1TableTest)
#include "tst_form1table.moc"
