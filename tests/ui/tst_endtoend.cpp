// A user's whole task against the stand-in engine: the program's window in its own
// program folder, an input file added through the chooser, Run This Task, the
// confirmation answered, the engine's log awaited and read in the log viewer.
#include "EngineStartingPlatform.h"
#include "ui/Form1.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class EndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTaskRunsAndItsLogIsRead();
};

void EndToEndTest::aTaskRunsAndItsLogIsRead()
{
    QTemporaryDir appFolder;
    QTemporaryDir output;
    QVERIFY(QFile::copy(QStringLiteral(STANDIN_ENGINE), appFolder.filePath(u"Parchwise.exe"_s)));
    QFile project(appFolder.filePath(u"Shop.vbp"_s));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.close();

    EngineStartingPlatform platform;
    platform.host = HostConventions::host();
    const QString programFolder = QDir::toNativeSeparators(appFolder.path()); // as main hands it over
    Form1 window(platform, programFolder);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    window.findChild<QPushButton*>(u"btnInputFolder"_s)->click();
    auto* chooser = window.findChild<QDialog*>(u"frmFileManager"_s);
    QVERIFY(chooser);
    auto* files = chooser->findChild<QListWidget*>(u"File1"_s);
    files->setCurrentItem(files->findItems(u"Shop.vbp"_s, Qt::MatchExactly).value(0));
    QTest::mouseClick(chooser->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
    QCOMPARE(window.settings().ListInputFolders, QStringList{platform.host.join(programFolder, u"Shop.vbp"_s)});

    auto* outputFolder = window.findChild<QLineEdit*>(u"txtOutputFolder"_s);
    outputFolder->setFocus();
    outputFolder->clear();
    QTest::keyClicks(outputFolder, output.path());
    QTest::keyClick(outputFolder, Qt::Key_Tab); // the line takes the folder as the focus leaves

    platform.answers = {Platform::Answer::Ok}; // "Run the Parchwise with these options?"
    QTest::mouseClick(window.findChild<QPushButton*>(u"btnRunTask"_s), Qt::LeftButton);
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY(platform.messages.first().message.text.startsWith(u"Run the Parchwise with these options?\r\n"_s));
    QCOMPARE(platform.startedCommands.size(), 1);
    // The engine runs on its own; the log is complete once it holds the completion marker.
    const auto logComplete = [&] {
        QFile log(output.filePath(u"Project1.log"_s));
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("DOCUMENTATION GENERATION COMPLETE");
    };
    QTRY_VERIFY_WITH_TIMEOUT(logComplete(), 20000);

    QTest::mouseClick(window.findChild<QPushButton*>(u"btnViewLogfile"_s), Qt::LeftButton);
    auto* viewer = window.findChild<QDialog*>(u"frmViewLog"_s);
    QVERIFY(viewer);
    auto* status = viewer->findChild<QLabel*>(u"lblLogFileStatus"_s);
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), u"Time Taken: 2 seconds       Documentation Process Completed?: Yes"_s,
                              20000);
    QCOMPARE(platform.messages.size(), 1);
}

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
