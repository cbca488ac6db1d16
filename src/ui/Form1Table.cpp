/*
 * Builds the tables the main window is made from: the control table, the menu table and the tab
 * titles. Form1ControlTable joins groups of rows in a fixed order: the controls in view on every
 * page, one group per tab page, then the hidden extras. Each row places its control in twips,
 * within the frame it names or within the window, and each frame's row comes before the rows that
 * name it in frame. The host conventions supply the texts that differ by platform. TabOf turns a
 * row's page into an index into Form1Tabs, so the Page enum and that list must keep the same
 * order.
 */
#include "ui/Form1Table.h"

#include "platform/HostConventions.h"

using namespace Qt::StringLiterals;

// A row names only what its control has; GCC before 14 warns about every member a designated
// initializer leaves to its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using enum ControlKind;

// The controls that lie on the window and are always in view.
QList<ControlRow> commonControls(const HostConventions& host)
{
    // These rows leave page at Always, so they show on every tab. The two frames have no
    // focusOrder, so they are never a focus stop. The four buttons at the bottom start 1320 twips
    // apart (3960, 5280, 6600, 7920), and each is 1215 wide, which leaves a 105-twip gap between
    // them.
    return {
        {.name = u"Line1"_s,
         .kind = Line,
         .caption = u"Separator"_s,
         .twips = {0, 0, 9000, 15},
         .colour = SystemColour::InactiveTitleBar},
        {.name = u"Line2"_s,
         .kind = Line,
         .caption = u"Separator"_s,
         .twips = {0, 10, 9000, 15},
         .colour = SystemColour::WindowBackground},
        {.name = u"TabStrip1"_s,
         .kind = TabStrip,
         .caption = u"Pages"_s,
         .twips = {120, 120, 9015, 3495},
         .focusOrder = 14},
        {.name = u"Frame8"_s,
         .kind = Frame,
         .caption = u"Resulting Command Line Options"_s,
         .twips = {120, 3720, 9015, 1695}},
        {.name = u"txtCommandLineOptions"_s,
         .kind = CommandLineBox,
         .twips = {120, 240, 8775, 1335},
         .frame = u"Frame8"_s,
         .namedBy = u"Frame8"_s,
         .colour = SystemColour::InactiveBorder,
         .focusOrder = 11},
        {.name = u"Frame9"_s, .kind = Frame, .caption = u"Help"_s, .twips = {120, 5520, 9015, 1095}},
        {.name = u"txtStatus"_s,
         .kind = HelpBox,
         .twips = {120, 240, 8775, 735},
         .frame = u"Frame9"_s,
         .namedBy = u"Frame9"_s,
         .colour = SystemColour::InactiveBorder,
         .focusOrder = 2},
        {.name = u"btnRunTask"_s,
         .kind = Button,
         .caption = u"Run This Task"_s,
         .twips = {3960, 6720, 1215, 375},
         .tooltip = u"Run the Parchwise With Selected Options"_s,
         .focusOrder = 12},
        {.name = u"btnViewOutput"_s,
         .kind = Button,
         .caption = u"View Output"_s,
         .twips = {5280, 6720, 1215, 375},
         .tooltip = host.viewOutputTooltip,
         .focusOrder = 18},
        {.name = u"btnViewLogfile"_s,
         .kind = Button,
         .caption = u"View Logfile"_s,
         .twips = {6600, 6720, 1215, 375},
         .focusOrder = 21},
        {.name = u"btnQuit"_s,
         .kind = Button,
         .caption = u"Quit"_s,
         .twips = {7920, 6720, 1215, 375},
         .tooltip = u"Quit Application"_s,
         .focusOrder = 13},
    };
}

// Focus orders here (1, 3, 4, 5, 6, 24, 25) are places in one order that spans the whole window,
// not within this page, so they skip numbers used on other pages.
QList<ControlRow> generalPage()
{
    // Every row below carries this page, so TabOf maps them all to tab 0.
    const Page page = Page::General;
    return {
        {.name = u"FrameGeneral"_s,
         .kind = Frame,
         .caption = u"General Settings"_s,
         .twips = {240, 480, 8775, 735},
         .page = page},
        {.name = u"lblProjectName"_s,
         .kind = Label,
         .caption = u"Project Name:"_s,
         .twips = {120, 300, 2175, 255},
         .frame = u"FrameGeneral"_s,
         .page = page},
        {.name = u"txtProjectName"_s,
         .kind = TextBox,
         .twips = {1200, 240, 5895, 375},
         .frame = u"FrameGeneral"_s,
         .page = page,
         .namedBy = u"lblProjectName"_s,
         .helpOnFocus = u"Specifies a name for the project."_s,
         .refreshOnFocusLoss = true,
         .focusOrder = 1},
        {.name = u"chkVerboseMode"_s,
         .kind = CheckBox,
         .caption = u"Verbose Mode"_s,
         .twips = {7320, 240, 1335, 375},
         .frame = u"FrameGeneral"_s,
         .page = page,
         .refreshOnFocusLoss = true,
         .focusOrder = 6},
        {.name = u"FrameFolderLocations"_s,
         .kind = Frame,
         .caption = u"File Locations"_s,
         .twips = {240, 1320, 8775, 1695},
         .page = page},
        {.name = u"lblInputFolder"_s,
         .kind = TwoLineLabel,
         .caption = u"Input Files (.vbp or .vbg):"_s,
         .twips = {120, 300, 1095, 615},
         .frame = u"FrameFolderLocations"_s,
         .page = page},
        {.name = u"ListInputFolders"_s,
         .kind = ListBox,
         .twips = {1200, 240, 5895, 840},
         .frame = u"FrameFolderLocations"_s,
         .page = page,
         .namedBy = u"lblInputFolder"_s,
         .tooltip = u"The list of input files (must be either .vbp or .vbg)"_s,
         .refreshOnFocusLoss = true,
         .focusOrder = 25},
        {.name = u"btnInputFolder"_s,
         .kind = Button,
         .caption = u"Add New"_s,
         .twips = {7200, 240, 1455, 375},
         .frame = u"FrameFolderLocations"_s,
         .page = page,
         .tooltip = u"Select Input File"_s,
         .refreshOnFocusLoss = true,
         .focusOrder = 3},
        {.name = u"lblOutputFolder"_s,
         .kind = Label,
         .caption = u"Output Folder:"_s,
         .twips = {120, 1320, 1095, 255},
         .frame = u"FrameFolderLocations"_s,
         .page = page},
        {.name = u"txtOutputFolder"_s,
         .kind = TextBox,
         .twips = {1200, 1200, 5895, 375},
         .frame = u"FrameFolderLocations"_s,
         .page = page,
         .namedBy = u"lblOutputFolder"_s,
         .helpOnFocus = u"Output folder where the report should be placed"_s,
         .refreshOnFocusLoss = true,
         .focusOrder = 4},
        {.name = u"btnOutputFolder"_s,
         .kind = Button,
         .caption = u"Choose"_s,
         .twips = {7200, 1200, 1455, 375},
         .frame = u"FrameFolderLocations"_s,
         .page = page,
         .tooltip = u"Select Output Folder"_s,
         .refreshOnFocusLoss = true,
         .focusOrder = 5},
        // Lies on the window itself, right under "Add New".
        {.name = u"CommandRemoveInputFolder"_s,
         .kind = Button,
         .caption = u"Remove Selected"_s,
         .twips = {7440, 2040, 1455, 375},
         .page = page,
         .focusOrder = 24},
    };
}

// The two option buttons lie in the same frame, so by the rule on OptionButton they form one
// group. Only optColorCodeEntities is marked to recompose the line on focus loss.
QList<ControlRow> formattingPage()
{
    // The frame names are held in locals so that each child row's frame matches its frame row's
    // name exactly.
    const Page page = Page::Formatting;
    const QString formatting = u"FrameOutputFormatting"_s;
    const QString formats = u"FrameOutputFormats"_s;
    return {
        {.name = formatting,
         .kind = Frame,
         .caption = u"Output Formatting Options"_s,
         .twips = {240, 480, 5775, 1335},
         .page = page},
        {.name = u"chkColorCoding"_s,
         .kind = CheckBox,
         .caption = u"Color Coding"_s,
         .twips = {120, 240, 1215, 375},
         .frame = formatting,
         .page = page,
         .refreshOnFocusLoss = true,
         .focusOrder = 7},
        {.name = u"chkLineNumbering"_s,
         .kind = CheckBox,
         .caption = u"Line Numbering"_s,
         .twips = {120, 540, 1455, 375},
         .frame = formatting,
         .page = page,
         .refreshOnFocusLoss = true,
         .focusOrder = 8},
        {.name = u"optColorCodeEntities"_s,
         .kind = OptionButton,
         .caption = u"Color Code Entities"_s,
         .twips = {1800, 300, 1935, 255},
         .frame = formatting,
         .page = page,
         .refreshOnFocusLoss = true,
         .focusOrder = 19},
        {.name = u"optHyperlinkEntities"_s,
         .kind = OptionButton,
         .caption = u"Hyperlink Entities"_s,
         .twips = {1800, 600, 1815, 255},
         .frame = formatting,
         .page = page,
         .focusOrder = 20},
        {.name = u"chkDisplayDescriptions"_s,
         .kind = CheckBox,
         .caption = u"Display Descriptions"_s,
         .twips = {3840, 240, 1815, 375},
         .frame = formatting,
         .page = page,
         .refreshOnFocusLoss = true,
         .focusOrder = 17},
        {.name = u"LabelCSS"_s,
         .kind = Label,
         .caption = u"Cascading Style Sheet:"_s,
         .twips = {120, 960, 1695, 255},
         .frame = formatting,
         .page = page},
        {.name = u"ComboCSS"_s,
         .kind = DropDownList,
         .twips = {1920, 930, 2295, 315},
         .frame = formatting,
         .page = page,
         .namedBy = u"LabelCSS"_s,
         .refreshOnFocusLoss = true,
         .focusOrder = 22},
        {.name = formats,
         .kind = Frame,
         .caption = u"Additional Output Formats"_s,
         .twips = {6120, 480, 2895, 1335},
         .page = page},
        {.name = u"chkHTMLHelpOutput"_s,
         .kind = CheckBox,
         .caption = u"HTML Help Output"_s,
         .twips = {120, 240, 1815, 375},
         .frame = formats,
         .page = page,
         .refreshOnFocusLoss = true,
         .focusOrder = 9},
        {.name = u"chkTextOutput"_s,
         .kind = CheckBox,
         .caption = u"Text Output"_s,
         .twips = {120, 600, 1215, 375},
         .frame = formats,
         .page = page,
         .refreshOnFocusLoss = true,
         .focusOrder = 10},
    };
}

// ListDatabases has no label of its own, so namedBy points at the frame, and screen readers give
// it the frame's caption. None of these rows asks for recomposition on focus loss.
QList<ControlRow> databasesPage()
{
    const Page page = Page::Databases;
    // The three buttons stack in this frame at tops 240, 720 and 1200, each 375 high.
    const QString frame = u"FrameDatabaseProperties"_s;
    return {
        {.name = frame, .kind = Frame, .caption = u"Databases"_s, .twips = {240, 480, 8775, 1695}, .page = page},
        {.name = u"ListDatabases"_s,
         .kind = ListBox,
         .twips = {120, 240, 6855, 1230},
         .frame = frame,
         .page = page,
         .namedBy = frame,
         .tooltip = u"The list of databases to be documented"_s,
         .helpOnFocus = u"Lists the Microsoft Access and SQL Server databases associated with the project"_s,
         .focusOrder = 26},
        {.name = u"CommandAddDatabase"_s,
         .kind = Button,
         .caption = u"Add New"_s,
         .twips = {7080, 240, 1575, 375},
         .frame = frame,
         .page = page,
         .tooltip = u"Adds a new database"_s,
         .focusOrder = 27},
        {.name = u"CommandEditDatabase"_s,
         .kind = Button,
         .caption = u"Edit Selected"_s,
         .twips = {7080, 720, 1575, 375},
         .frame = frame,
         .page = page,
         .tooltip = u"Edits the selected database"_s,
         .focusOrder = 28},
        {.name = u"CommandRemoveDatabase"_s,
         .kind = Button,
         .caption = u"Remove Selected"_s,
         .twips = {7080, 1200, 1575, 375},
         .frame = frame,
         .page = page,
         .tooltip = u"Removes the selected database"_s,
         .focusOrder = 29},
    };
}

// The compiler frame's caption and the location box's help text come from the host conventions, so
// they can differ per platform.
QList<ControlRow> miscellaneousPage(const HostConventions& host)
{
    const Page page = Page::Miscellaneous;
    const QString procedures = u"FrameStoredProcedures"_s;
    const QString compiler = u"FrameHTMLHelp"_s;
    return {
        {.name = procedures,
         .kind = Frame,
         .caption = u"Stored Procedures"_s,
         .twips = {240, 480, 8775, 735},
         .page = page},
        {.name = u"CheckGuessStoredProcedureCalls"_s,
         .kind = CheckBox,
         .caption = u"Guess Stored Procedure Calls In Code"_s,
         .twips = {120, 310, 3135, 255},
         .frame = procedures,
         .page = page,
         .refreshOnFocusLoss = true,
         .focusOrder = 23},
        {.name = compiler,
         .kind = Frame,
         .caption = host.compilerSettingsCaption,
         .twips = {240, 1320, 8775, 735},
         .page = page},
        {.name = u"Label1"_s,
         .kind = Label,
         .caption = u"HTML Help Compiler Location:"_s,
         .twips = {120, 285, 2295, 255},
         .frame = compiler,
         .page = page},
        {.name = u"txtHHCLocation"_s,
         .kind = TextBox,
         .twips = {2400, 240, 4935, 375},
         .frame = compiler,
         .page = page,
         .namedBy = u"Label1"_s,
         .helpOnFocus = host.compilerLocationHelp,
         .refreshOnFocusLoss = true,
         .focusOrder = 15},
        {.name = u"btnHHCLocation"_s,
         .kind = Button,
         .caption = u"Select File"_s,
         .twips = {7440, 240, 1215, 375},
         .frame = compiler,
         .page = page,
         .tooltip = u"Select the HTML Help Compiler Filename"_s,
         .focusOrder = 16},
    };
}

// The extras report is carried by loaded tasks only; its frame is never shown.
QList<ControlRow> extras()
{
    // Page::Never makes TabOf give no tab for these rows, and neither row has a focusOrder, so
    // they are never a focus stop.
    return {
        {.name = u"FrameExtras"_s,
         .kind = Frame,
         .caption = u"Extras"_s,
         .twips = {240, 1920, 8775, 735},
         .page = Page::Never},
        {.name = u"CheckExtras"_s,
         .kind = CheckBox,
         .caption = u"Create Extras Report"_s,
         .twips = {120, 310, 3135, 255},
         .frame = u"FrameExtras"_s,
         .page = Page::Never},
    };
}

} // namespace

// Worked example: Formatting comes right after General in the enum, so it gives 1, which is the
// index of "Formatting" in Form1Tabs.
std::optional<int> TabOf(Page page)
{
    // Always and Never belong to no single tab.
    if (page == Page::Always || page == Page::Never)
        return std::nullopt;
    // This holds only while General through Miscellaneous stay consecutive in the enum and in the
    // same order as Form1Tabs.
    return int(page) - int(Page::General);
}

// The + joins keep the group order, so the rows come out common first and extras last, the order
// the header says the controls are made in.
QList<ControlRow> Form1ControlTable(const HostConventions& host)
{
    return commonControls(host) + generalPage() + formattingPage() + databasesPage() + miscellaneousPage(host) +
           extras();
}

// Rows with no menu are the menu bar's menus. Each item names its menu by that row's name. The &
// in a caption marks the letter Qt underlines as its mnemonic.
QList<MenuRow> Form1MenuTable()
{
    // Only the four View items carry a check mark. Only Documentation has a shortcut, the
    // platform's standard help-contents key.
    return {
        {u"File"_s, u"&File"_s},
        {u"New"_s, u"&New"_s, u"File"_s},
        {u"Load"_s, u"&Load"_s, u"File"_s},
        {u"Save"_s, u"&Save"_s, u"File"_s},
        {u"Quit"_s, u"&Quit"_s, u"File"_s},
        {u"View"_s, u"&View"_s},
        {u"General"_s, u"&General"_s, u"View"_s, true},
        {u"Formatting"_s, u"&Formatting"_s, u"View"_s, true},
        {u"Database"_s, u"&Database"_s, u"View"_s, true},
        {u"Miscellaneous"_s, u"&Miscellaneous"_s, u"View"_s, true},
        {u"Help"_s, u"&Help"_s},
        {u"Documentation"_s, u"&Documentation"_s, u"Help"_s, false, QKeySequence::HelpContents},
        {u"About"_s, u"&About"_s, u"Help"_s},
    };
}

// The order matches Page from General to Miscellaneous, which TabOf depends on.
QStringList Form1Tabs()
{
    return {u"General"_s, u"Formatting"_s, u"Databases"_s, u"Miscellaneous"_s};
}
