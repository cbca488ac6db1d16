// Writes a picture of each page of the main window and of its dialogs, with a small task
// filled in, so the layout can be compared by eye. Usage: screenshots OUTPUT_FOLDER
#include "platform/FakePlatform.h"
#include "ui/Form1.h"
#include "ui/PlainTextBox.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

void fillSampleTask(TaskSettings& settings)
{
    settings.ListInputFolders = {u"C:\\src\\Shop.vbp"_s, u"C:\\src\\Admin.vbg"_s};
    AddDatabaseEntry(settings.databases, u"Orders"_s, u"Microsoft Access"_s,
                     u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\orders.mdb"_s);
    AddDatabaseEntry(settings.databases, u"Stock"_s, u"SQL Server"_s, u"Provider=SQLOLEDB;Initial Catalog=Stock"_s);
}

bool savePicture(QWidget* widget, const QDir& output, const QString& name)
{
    const QString file = output.filePath(name + u".png"_s);
    if (!widget || !widget->grab().save(file))
        return false;
    std::printf("%s\n", qPrintable(file));
    return true;
}

// The file chooser opened to load and to save.
bool saveChoosers(Form1& window, const QDir& output)
{
    for (const QString& command : {u"Load"_s, u"Save"_s}) {
        window.findChild<QAction*>(command)->trigger();
        auto* chooser = window.findChild<QDialog*>(u"frmFileManager"_s);
        if (!savePicture(chooser, output, u"frmFileManager-"_s + command))
            return false;
        delete chooser;
    }
    return true;
}

void waitUntil(const std::function<bool()>& done)
{
    for (const QDeadlineTimer deadline(10000); !done() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool grabFind(QDialog* viewer, const QDir& output);

// The log viewer over a short finished run, once its status line is in.
bool grabLogViewer(Form1& window, const QDir& output)
{
    const QTemporaryDir logFolder;
    QFile log(logFolder.filePath(u"Project1.log"_s));
    if (!log.open(QIODevice::WriteOnly))
        return false;
    for (int module = 1; module <= 40; ++module)
        log.write(
            u"2024-05-01 12:00:%1 [INFO] Documenting module Module%1.bas (12 procedures, 2 types)\r\n"_s.arg(module)
                .toLatin1());
    log.write("Documentation generation took 2 minutes 17 seconds.\r\nDOCUMENTATION GENERATION COMPLETE\r\n");
    log.close();
    window.settings().txtOutputFolder = logFolder.path();
    window.showSettings();
    window.findChild<QPushButton*>(u"btnViewLogfile"_s)->click();
    auto* viewer = window.findChild<QDialog*>(u"frmViewLog"_s);
    auto* status = viewer ? viewer->findChild<QLabel*>(u"lblLogFileStatus"_s) : nullptr;
    waitUntil([&] { return status && !status->text().isEmpty(); });
    return status && !status->text().isEmpty() && savePicture(viewer, output, u"frmViewLog"_s) &&
           grabFind(viewer, output);
}

// The Find dialog over the viewer: a match found and selected, and a text that is not there.
bool grabFind(QDialog* viewer, const QDir& output)
{
    for (QShortcut* shortcut : viewer->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(QKeySequence::Find))
            Q_EMIT shortcut->activated();
    }
    auto* find = viewer->findChild<QDialog*>(u"frmFind"_s);
    if (!find)
        return false;
    auto* what = find->findChild<QLineEdit*>(u"txtFindWhat"_s);
    auto* next = find->findChild<QPushButton*>(u"cmdFindNext"_s);
    auto* box = viewer->findChild<PlainTextBox*>(u"txtLogFileContent"_s);
    what->setText(u"Module12"_s);
    next->click();
    waitUntil([&] { return box->selectionStart() != box->selectionEnd(); });
    if (!savePicture(viewer, output, u"frmViewLog-Find"_s) || !savePicture(find, output, u"frmFind"_s))
        return false;
    auto* said = find->findChild<QLabel*>(u"lblFindStatus"_s);
    what->setText(u"Module99"_s);
    next->click();
    waitUntil([&] { return !said->text().isEmpty(); });
    return savePicture(find, output, u"frmFind-NotFound"_s);
}

// The database dialog opened on the first row, the About box, the file chooser, the log viewer and Find.
bool saveDialogs(Form1& window, const QDir& output)
{
    window.findChild<QListWidget*>(u"ListDatabases"_s)->setCurrentRow(0);
    window.findChild<QPushButton*>(u"CommandEditDatabase"_s)->click();
    window.findChild<QAction*>(u"About"_s)->trigger();
    return savePicture(window.findChild<QDialog*>(u"FormAddDatabase"_s), output, u"FormAddDatabase-Edit"_s) &&
           savePicture(window.findChild<QDialog*>(u"frmAbout"_s), output, u"frmAbout"_s) &&
           saveChoosers(window, output) && grabLogViewer(window, output);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: screenshots OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir appFolder;
    QFile(appFolder.filePath(u"blue.css"_s)).open(QIODevice::WriteOnly);

    FakePlatform platform;
    platform.host = HostConventions::windows();
    Form1 window(platform, appFolder.path());
    fillSampleTask(window.settings());
    window.showSettings();
    window.refresh();
    window.show();

    const QStringList pages{u"General"_s, u"Formatting"_s, u"Database"_s, u"Miscellaneous"_s};
    for (const QString& page : pages) {
        window.findChild<QAction*>(page)->trigger();
        const QString file = output.filePath(u"Form1-%1.png"_s.arg(page));
        if (!window.grab().save(file))
            return 1;
        std::printf("%s\n", qPrintable(file));
    }
    return saveDialogs(window, output) ? 0 : 1;
}
