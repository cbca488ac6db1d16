#include "core/CommandLine.h"
#include "platform/HostConventions.h"

#include <QApplication>
#include <QPlainTextEdit>

// Shows the command line of a fresh task until the main window takes over.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString appFolder = QCoreApplication::applicationDirPath();
    TaskSettings settings;
    const CommandLineResult fresh = ResetSettings(settings, appFolder, HostConventions::host());
    QPlainTextEdit window(fresh.line);
    window.setWindowTitle(QStringLiteral("Parchwise"));
    window.resize(640, 200);
    window.show();
    return app.exec();
}
