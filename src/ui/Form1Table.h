#pragma once

#include "platform/SystemColours.h"

#include <QKeySequence>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

struct HostConventions;

// What kind of control a row of the main window's table makes.
enum class ControlKind {
    Line,           // a horizontal line in a system colour
    TabStrip,       // the tabs of the pages
    Frame,          // a captioned frame around controls
    Label,          // one line of caption
    TwoLineLabel,   // a caption that wraps onto a second line
    TextBox,        // one line of text
    CommandLineBox, // the command line: several rows, a vertical scroll bar, rows ended at spaces
    HelpBox,        // the Help box: several rows, no scroll bar
    CheckBox,
    OptionButton, // the option buttons of one frame are one group
    DropDownList, // a row can be picked, nothing typed
    ListBox,
    Button,
};

// The page of the tab strip that shows a control; Always: every page, Never: none.
enum class Page { Always, General, Formatting, Databases, Miscellaneous, Never };

// The index of the tab of page; none for Always and Never.
std::optional<int> TabOf(Page page);

// One control of the main window, as it was drawn.
struct ControlRow
{
    QString name;
    ControlKind kind;
    // The caption; for a line or the tab strip, which show none, the name screen readers give it.
    QString caption;
    QRect twips;   // left, top, width and height in twips, within its frame or the window
    QString frame; // the frame it lies in; none: the window itself
    Page page = Page::Always;
    QString namedBy;                                   // the label or frame whose caption names it for screen readers
    std::optional<SystemColour> colour = std::nullopt; // a line's colour, a box's background
    QString tooltip;
    QString helpOnFocus;             // put into the Help box when the control gets the focus
    bool refreshOnFocusLoss = false; // the command line is recomposed when the control loses the focus
    int focusOrder = 0;              // its place in the focus order, from 1; 0: none
};

// The main window's controls, in the order they are made.
QList<ControlRow> Form1ControlTable(const HostConventions& host);

// A menu of the menu bar (no menu named), or an item of the menu named.
struct MenuRow
{
    QString name = {};
    QString caption = {};
    QString menu = {};
    bool checkMark = false; // shown with a check mark when it is the page in view
    QKeySequence shortcut = {};
};

QList<MenuRow> Form1MenuTable();

// The tabs of TabStrip1, in the order of the pages.
QStringList Form1Tabs();
