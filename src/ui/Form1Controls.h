#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>

struct HostConventions;
class CommandLineBox;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// The main window's menus and controls, made from its tables (Form1Table) and known by the
// names the window's code uses, as a form designer's generated class would give them.
struct Form1Controls
{
    // Makes the menus of window and, on client, its central widget, the controls in focus order.
    void createControls(QMainWindow& window, QWidget& client, const HostConventions& host);

    QAction* New = nullptr;
    QAction* Load = nullptr;
    QAction* Save = nullptr;
    QAction* Quit = nullptr;
    std::array<QAction*, 4> viewItems{}; // General, Formatting, Database, Miscellaneous
    QAction* Documentation = nullptr;
    QAction* About = nullptr;

    QTabWidget* TabStrip1 = nullptr;
    CommandLineBox* txtCommandLineOptions = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QPushButton* btnRunTask = nullptr;
    QPushButton* btnViewOutput = nullptr;
    QPushButton* btnViewLogfile = nullptr;
    QPushButton* btnQuit = nullptr;

    QLineEdit* txtProjectName = nullptr;
    QCheckBox* chkVerboseMode = nullptr;
    QListWidget* ListInputFolders = nullptr;
    QPushButton* btnInputFolder = nullptr;
    QLineEdit* txtOutputFolder = nullptr;
    QPushButton* btnOutputFolder = nullptr;
    QPushButton* CommandRemoveInputFolder = nullptr;

    QCheckBox* chkColorCoding = nullptr;
    QCheckBox* chkLineNumbering = nullptr;
    QRadioButton* optColorCodeEntities = nullptr;
    QRadioButton* optHyperlinkEntities = nullptr;
    QCheckBox* chkDisplayDescriptions = nullptr;
    QComboBox* ComboCSS = nullptr;
    QCheckBox* chkHTMLHelpOutput = nullptr;
    QCheckBox* chkTextOutput = nullptr;

    QListWidget* ListDatabases = nullptr;
    QPushButton* CommandAddDatabase = nullptr;
    QPushButton* CommandEditDatabase = nullptr;
    QPushButton* CommandRemoveDatabase = nullptr;

    QCheckBox* CheckGuessStoredProcedureCalls = nullptr;
    QLineEdit* txtHHCLocation = nullptr;
    QPushButton* btnHHCLocation = nullptr;
    QGroupBox* FrameExtras = nullptr;
    QCheckBox* CheckExtras = nullptr;

    std::array<QList<QWidget*>, 4> pages; // what lies on the window for each tab, over the tab strip
    QSet<QObject*> refreshOnFocusLoss;
    QHash<QObject*, QString> helpOnFocus;

private:
    void createMenus(QMainWindow& window);
    void takeControls(const QHash<QString, QWidget*>& made);
};
