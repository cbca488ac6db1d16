// Writes a picture of each page of the main window and of its dialogs, with a small task
// filled in, so the layout can be compared by eye. Usage: screenshots OUTPUT_FOLDER
#include "platform/FakePlatform.h"
#include "platform/ProgramRun.h"
#include "platform/QtPlatform.h"
#include "store/BatchFileReader.h"
#include "store/BatchFileWriter.h"
#include "ui/CommandLineBox.h"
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
#include <QMessageBox>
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

// The log viewer over the log of a folder, once its status line is in; nothing if it is not.
QDialog* openLogViewer(Form1& window, const QString& folder)
{
    window.settings().txtOutputFolder = folder;
    window.showSettings();
    window.findChild<QPushButton*>(u"btnViewLogfile"_s)->click();
    auto* viewer = window.findChild<QDialog*>(u"frmViewLog"_s);
    auto* status = viewer ? viewer->findChild<QLabel*>(u"lblLogFileStatus"_s) : nullptr;
    waitUntil([&] { return status && !status->text().isEmpty(); });
    return status && !status->text().isEmpty() ? viewer : nullptr;
}

// The log viewer over a short finished run.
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
    QDialog* viewer = openLogViewer(window, logFolder.path());
    return viewer && savePicture(viewer, output, u"frmViewLog"_s) && grabFind(viewer, output);
}

// A log larger than what the viewer keeps in memory, written anew in place while the viewer
// shows it: once the viewer reads a part it has not read before, it reads the log anew and
// says so.
bool grabLogReadAgain(Form1& window, const QDir& output)
{
    delete window.findChild<QDialog*>(u"frmViewLog"_s);
    const QTemporaryDir logFolder;
    const QString path = logFolder.filePath(u"Project1.log"_s);
    const auto write = [&](const QByteArray& line, int times) {
        QFile log(path);
        return log.open(QIODevice::WriteOnly) && log.write(line.repeated(times)) > 0;
    };
    if (!write("2024-05-01 12:00:00 [INFO] Documenting module Module1.bas (12 procedures, 2 types)\r\n", 40000))
        return false;
    QDialog* viewer = openLogViewer(window, logFolder.path());
    if (!viewer || !write("2024-05-02 09:30:00 [INFO] A new run of the engine starts\r\n", 30))
        return false;
    auto* box = viewer->findChild<PlainTextBox*>(u"txtLogFileContent"_s);
    box->setCursorPosition(box->document()->size() / 2); // past what the viewer keeps in memory
    auto* notice = viewer->findChild<QLabel*>(u"lblNotice"_s);
    auto* status = viewer->findChild<QLabel*>(u"lblLogFileStatus"_s);
    waitUntil([&] { return notice->isVisible() && !status->text().isEmpty(); });
    return notice->isVisible() && savePicture(viewer, output, u"frmViewLog-ReadAgain"_s);
}

// A box as the program shows it, with the text its own code gave the scripted host.
bool saveBox(Form1& window, const FakePlatform& platform, const QDir& output, const QString& name)
{
    const std::unique_ptr<QMessageBox> box = MessageBoxFor(&window, platform.messages.last().message);
    box->show();
    return savePicture(box.get(), output, u"box-"_s + name);
}

// The question before settings that would load or run differently are saved.
bool saveLoadsDifferentlyQuestion(Form1& window, FakePlatform& platform, const QDir& output)
{
    TaskSettings task = window.settings();
    task.txtProjectName = u"12\" Disk"_s;
    task.txtOutputFolder = u"%USERPROFILE%\\Reports"_s;
    UpdateDatabaseEntry(task.databases, 0, u"Orders"_s, u"Microsoft Access"_s,
                        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=|DataDirectory|\\orders.mdb"_s);
    const QString line = RefreshCommandLine(task, window.appFolder(), platform.host).line;
    const QTemporaryDir folder;
    platform.answers = {Platform::Answer::Cancel};
    SaveBatchFile(platform, &window, folder.path(), u"task.bat"_s, line, ComposedTask{task, window.appFolder()});
    return saveBox(window, platform, output, u"LoadsDifferently"_s);
}

// The Engine Output window of a verbose run, while the engine runs and once it has ended.
bool grabEngineOutput(Form1& window, FakePlatform& platform, const QDir& output)
{
    const QTemporaryDir folder;
    QFile file(folder.filePath(u"output.txt"_s));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("Parchwise 1.5 documentation engine\nReading project C:\\src\\Shop.vbp\n");
    for (int module = 1; module <= 12; ++module)
        file.write(u"Documenting module Module%1.bas (12 procedures, 2 types)\n"_s.arg(module).toLatin1());
    file.write("Parchwise: warning: Module7.bas: procedure Total has no description\n");
    file.close();
    const auto run = std::make_shared<ProgramRun>(file.fileName());
    platform.startRun = [run] { return run; };
    const QStringList inputs = window.settings().ListInputFolders;
    platform.files = QSet<QString>(inputs.cbegin(), inputs.cend());
    platform.answers = {Platform::Answer::Ok};
    window.findChild<QPushButton*>(u"btnRunTask"_s)->click();
    platform.startRun = nullptr;
    platform.files.reset();
    auto* engineOutput = window.findChild<QDialog*>(u"frmEngineOutput"_s);
    auto* box = engineOutput ? engineOutput->findChild<PlainTextBox*>(u"txtEngineOutput"_s) : nullptr;
    waitUntil([&] { return box && box->document()->size() > 0; });
    if (!box || !savePicture(engineOutput, output, u"frmEngineOutput-Running"_s))
        return false;
    file.open(QIODevice::Append);
    file.write("Documentation generation took 2 minutes 17 seconds.\n");
    file.close();
    run->finish({});
    QCoreApplication::processEvents();
    const bool saved = savePicture(engineOutput, output, u"frmEngineOutput"_s);
    engineOutput->close();
    return saved;
}

// The box for a batch file over the limit, for an empty command line and for a program that
// is neither executable nor for Windows.
bool saveRefusals(Form1& window, FakePlatform& platform, const QDir& output)
{
    const QTemporaryDir folder;
    QFile huge(folder.filePath(u"huge.bat"_s));
    if (!huge.open(QIODevice::WriteOnly) || !huge.resize(LargestBatchFile + 1))
        return false;
    window.loadBatchFile(huge.fileName());
    if (!saveBox(window, platform, output, u"TooLarge"_s))
        return false;
    window.settings().ListInputFolders.clear(); // no input file to miss before the start
    window.showSettings();
    window.findChild<CommandLineBox*>(u"txtCommandLineOptions"_s)->setCommandLine(QString());
    window.findChild<QPushButton*>(u"btnRunTask"_s)->click();
    if (!saveBox(window, platform, output, u"NoProgram"_s))
        return false;
    QFile engine(folder.filePath(u"Parchwise.exe"_s));
    if (!engine.open(QIODevice::WriteOnly) || !engine.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const QString line = u"\"%1\" --v=1 "_s.arg(engine.fileName());
    platform.startError = QtPlatform().startProcess(line).failure;
    window.findChild<CommandLineBox*>(u"txtCommandLineOptions"_s)->setCommandLine(line);
    window.findChild<QPushButton*>(u"btnRunTask"_s)->click();
    return saveBox(window, platform, output, u"StartFailure"_s);
}

// The Find dialog over the viewer: a match found and selected, every match in view marked, and
// a text that is not there.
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
    // A text that stands on many lines: the other matches in view are marked.
    what->setText(u"module1"_s);
    box->setCursorPosition(0);
    next->click();
    waitUntil([&] { return box->selectionStart() != box->selectionEnd(); });
    if (!savePicture(viewer, output, u"frmViewLog-Matches"_s))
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
           saveChoosers(window, output) && grabLogViewer(window, output) && grabLogReadAgain(window, output);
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
    for (const QString& name : {u"blue.css"_s, u"README"_s, u"task.bat"_s})
        QFile(appFolder.filePath(name)).open(QIODevice::WriteOnly);

    FakePlatform platform;
    platform.host = HostConventions::windows();
    platform.driveList = {{u"C:"_s, u"System"_s}, {u"Z:"_s, u"\\\\server\\share"_s}};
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
    return saveDialogs(window, output) && saveLoadsDifferentlyQuestion(window, platform, output) &&
                   grabEngineOutput(window, platform, output) && saveRefusals(window, platform, output)
               ? 0
               : 1;
}
