/*
 * Builds the main window's menus and controls from tables. Each control row gives a kind, a name,
 * a rectangle in twips, an optional frame and namer, a tooltip, focus help, a focus order and a
 * page. Rows are placed in table order, and a row's frame and namer are looked up among the
 * controls already made, so a frame's row must come before the rows inside it. Placement also
 * fills the shared sets the window reads: help shown on focus, controls that refresh when left,
 * and each tab's controls. Finally it sets the tab order and binds each named member to its
 * control, stopping the program if one is missing or of another kind.
 */
#include "ui/Form1Controls.h"

#include "ui/CommandLineBox.h"
#include "ui/Form1Table.h"
#include "ui/Placement.h"
#include "ui/ProgramLook.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QRect geometryOf(const ControlRow& row)
{
    // Converts the twips rectangle to pixels field by field.
    return TwipsRect(row.twips.left(), row.twips.top(), row.twips.width(), row.twips.height());
}

void paint(QWidget* control, QPalette::ColorRole role, SystemColour colour)
{
    // Only the given role changes; every other colour in the control's palette is kept.
    QPalette palette = control->palette();
    palette.setColor(role, SystemColourOf(colour, palette));
    control->setPalette(palette);
}

QWidget* placeLine(QWidget* container, const ControlRow& row)
{
    auto* line = place<QFrame>(container, row.name, geometryOf(row));
    // The line is one pixel high whatever height the table gives, drawn by filling its background
    // with the row's colour.
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    paint(line, QPalette::Window, *row.colour);
    // It shows no text, so its caption serves only as the name for screen readers.
    line->setAccessibleName(row.caption);
    return line;
}

QWidget* placeTabStrip(QWidget* container, const ControlRow& row)
{
    auto* tabs = place<QTabWidget>(container, row.name, geometryOf(row));
    tabs->setAccessibleName(row.caption);
    // A click on a tab takes the focus, so no control of the page going away hands it on.
    tabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // The tabs get empty pages. Page controls sit on the client instead, and switchPage shows or
    // hides them.
    for (const QString& tab : Form1Tabs())
        tabs->addTab(new QWidget, tab);
    return tabs;
}

QWidget* placeWrappingLabel(QWidget* container, const ControlRow& row)
{
    auto* label = placeCaptioned<QLabel>(container, row.name, row.caption, geometryOf(row));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A multi-line box on the system's inactive-border colour, as the command line and help boxes
// have: grey in the classic scheme, so they look apart from the boxes the user fills in.
template <typename Box> Box* placeTextArea(QWidget* frame, const ControlRow& row)
{
    auto* box = place<Box>(frame, row.name, geometryOf(row));
    if constexpr (std::is_base_of_v<QPlainTextEdit, Box>)
        box->setTabChangesFocus(true); // the command-line box takes no tabs anyway
    paint(box, QPalette::Base, *row.colour);
    // Lines wrap instead of scrolling sideways.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

QWidget* placeHelpBox(QWidget* frame, const ControlRow& row)
{
    auto* box = placeTextArea<QPlainTextEdit>(frame, row);
    // The help box shows no vertical scroll bar either; its text must fit the box.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

QWidget* placeControl(QWidget* container, const ControlRow& row)
{
    const QRect geometry = geometryOf(row);
    switch (row.kind) {
    case ControlKind::Line:
        return placeLine(container, row);
    case ControlKind::TabStrip:
        return placeTabStrip(container, row);
    case ControlKind::Frame:
        return placeCaptioned<QGroupBox>(container, row.name, row.caption, geometry);
    case ControlKind::Label:
        return placeCaptioned<QLabel>(container, row.name, row.caption, geometry);
    case ControlKind::TwoLineLabel:
        return placeWrappingLabel(container, row);
    case ControlKind::TextBox:
        return place<QLineEdit>(container, row.name, geometry);
    case ControlKind::CommandLineBox:
        return placeTextArea<CommandLineBox>(container, row);
    case ControlKind::HelpBox:
        return placeHelpBox(container, row);
    case ControlKind::CheckBox:
        return placeCaptioned<QCheckBox>(container, row.name, row.caption, geometry);
    case ControlKind::OptionButton:
        return placeCaptioned<QRadioButton>(container, row.name, row.caption, geometry);
    case ControlKind::DropDownList:
        return place<QComboBox>(container, row.name, geometry);
    case ControlKind::ListBox:
        return place<QListWidget>(container, row.name, geometry);
    case ControlKind::Button:
        return placeCaptioned<QPushButton>(container, row.name, row.caption, geometry);
    }
    return nullptr; // every kind is made above
}

// A box or list takes its name for screen readers from the label beside it or the frame around it.
void nameAfter(QWidget* control, QWidget* namer)
{
    // setBuddy lets a mnemonic in the label's text send the focus to the control. A row with no
    // namer looks up null, which neither cast matches, so the control gets no accessible name.
    if (auto* label = qobject_cast<QLabel*>(namer)) {
        label->setBuddy(control);
        control->setAccessibleName(label->text());
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(namer)) {
        control->setAccessibleName(frame->title());
    }
}

void setFocusOrder(QList<ControlRow> rows, const QHash<QString, QWidget*>& made)
{
    // The rows are taken by value, so the caller's table is not reordered. Rows with order 0 stay
    // out of the chain; the rest are sorted and linked in pairs, so orders 3, 1, 2 give 1 then 2
    // then 3.
    rows.removeIf([](const ControlRow& row) { return row.focusOrder == 0; });
    std::ranges::sort(rows, {}, &ControlRow::focusOrder);
    for (qsizetype next = 1; next < rows.size(); ++next)
        QWidget::setTabOrder(made.value(rows[next - 1].name), made.value(rows[next].name));
}

template <typename Widget> void take(Widget*& control, const QHash<QString, QWidget*>& made, const QString& name)
{
    // qobject_cast yields null both for a name not in the table and for a control of another kind,
    // and either one aborts.
    control = qobject_cast<Widget*>(made.value(name));
    if (!control)
        qFatal("The main window's table has no %s of its kind", qPrintable(name));
}

} // namespace

void Form1Controls::createControls(QMainWindow& window, QWidget& client, const HostConventions& host)
{
    // The menus come first, and the View items made here are what selectPageFromMenu marks.
    createMenus(window);
    const QList<ControlRow> table = Form1ControlTable(host);
    QHash<QString, QWidget*> made;
    for (const ControlRow& row : table) {
        // An empty frame name places the control on the client; otherwise it goes in a frame made
        // by an earlier row.
        QWidget* control = placeControl(row.frame.isEmpty() ? &client : made.value(row.frame), row);
        nameAfter(control, made.value(row.namedBy));
        if (!row.tooltip.isEmpty())
            control->setToolTip(row.tooltip);
        if (!row.helpOnFocus.isEmpty())
            helpOnFocus.insert(control, row.helpOnFocus);
        if (row.refreshOnFocusLoss)
            refreshOnFocusLoss.insert(control);
        // Only controls placed on the client join a page list. A row whose page maps to no tab is
        // never hidden by switchPage.
        if (const std::optional<int> tab = TabOf(row.page); tab && row.frame.isEmpty())
            pages.at(*tab).append(control);
        // Entered after placing, so later rows can name this control as their frame or namer.
        made.insert(row.name, control);
    }
    setFocusOrder(table, made);
    takeControls(made);
}

void Form1Controls::createMenus(QMainWindow& window)
{
    QHash<QString, QMenu*> menus;
    QHash<QString, QAction*> items;
    for (const MenuRow& row : Form1MenuTable()) {
        // A row naming no menu is a top-level menu. Any other row adds an item to the menu it
        // names, and that menu's row has to come earlier.
        if (row.menu.isEmpty()) {
            QMenu* menu = window.menuBar()->addMenu(row.caption);
            menu->setObjectName(row.name);
            menus.insert(row.name, menu);
            continue;
        }
        QAction* item = menus.value(row.menu)->addAction(row.caption);
        item->setObjectName(row.name);
        item->setCheckable(row.checkMark);
        item->setShortcut(row.shortcut);
        items.insert(row.name, item);
    }
    New = items.value(u"New"_s);
    Load = items.value(u"Load"_s);
    Save = items.value(u"Save"_s);
    Quit = items.value(u"Quit"_s);
    // A View item's position here is the tab index selectPageFromMenu uses for it, so General
    // marks tab 0.
    viewItems = {items.value(u"General"_s), items.value(u"Formatting"_s), items.value(u"Database"_s),
                 items.value(u"Miscellaneous"_s)};
    Documentation = items.value(u"Documentation"_s);
    About = items.value(u"About"_s);
}

void Form1Controls::takeControls(const QHash<QString, QWidget*>& made)
{
    // Each member is bound by its table name; the window's wiring needs all of them.
    take(TabStrip1, made, u"TabStrip1"_s);
    take(txtCommandLineOptions, made, u"txtCommandLineOptions"_s);
    take(txtStatus, made, u"txtStatus"_s);
    take(btnRunTask, made, u"btnRunTask"_s);
    take(btnViewOutput, made, u"btnViewOutput"_s);
    take(btnViewLogfile, made, u"btnViewLogfile"_s);
    take(btnQuit, made, u"btnQuit"_s);
    take(txtProjectName, made, u"txtProjectName"_s);
    take(chkVerboseMode, made, u"chkVerboseMode"_s);
    take(ListInputFolders, made, u"ListInputFolders"_s);
    take(btnInputFolder, made, u"btnInputFolder"_s);
    take(txtOutputFolder, made, u"txtOutputFolder"_s);
    take(btnOutputFolder, made, u"btnOutputFolder"_s);
    take(CommandRemoveInputFolder, made, u"CommandRemoveInputFolder"_s);
    take(chkColorCoding, made, u"chkColorCoding"_s);
    take(chkLineNumbering, made, u"chkLineNumbering"_s);
    take(optColorCodeEntities, made, u"optColorCodeEntities"_s);
    take(optHyperlinkEntities, made, u"optHyperlinkEntities"_s);
    take(chkDisplayDescriptions, made, u"chkDisplayDescriptions"_s);
    take(ComboCSS, made, u"ComboCSS"_s);
    take(chkHTMLHelpOutput, made, u"chkHTMLHelpOutput"_s);
    take(chkTextOutput, made, u"chkTextOutput"_s);
    take(ListDatabases, made, u"ListDatabases"_s);
    take(CommandAddDatabase, made, u"CommandAddDatabase"_s);
    take(CommandEditDatabase, made, u"CommandEditDatabase"_s);
    take(CommandRemoveDatabase, made, u"CommandRemoveDatabase"_s);
    take(CheckGuessStoredProcedureCalls, made, u"CheckGuessStoredProcedureCalls"_s);
    take(txtHHCLocation, made, u"txtHHCLocation"_s);
    take(btnHHCLocation, made, u"btnHHCLocation"_s);
    take(FrameExtras, made, u"FrameExtras"_s);
    take(CheckExtras, made, u"CheckExtras"_s);
}
