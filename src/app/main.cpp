#include "platform/QtPlatform.h"
#include "ui/Form1.h"
#include "ui/ProgramLook.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parchwise Configurator"));
    QApplication::setApplicationVersion(QStringLiteral("1.5"));
    QApplication::setWindowIcon(ProgramIcon());

    QtPlatform platform;
    Form1 window(platform, QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
