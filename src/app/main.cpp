#include "platform/QtPlatform.h"
#include "ui/Form1.h"
#include "ui/ProgramLook.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parchwise Configurator"));
    QApplication::setApplicationVersion(QStringLiteral(PARCHWISE_VERSION));
    QApplication::setWindowIcon(ProgramIcon());

    QtPlatform platform;
    // The program's folder as the host writes paths ("C:\Tools\Doc" on Windows): it
    // starts the engine's path in every command line.
    Form1 window(platform, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    window.show();
    return app.exec();
}
