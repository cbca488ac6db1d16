// The yardstick for the start-up benchmark: a minimal Qt Widgets program with one window.
#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
    window.show();
    StartupProbe::windowShown(app);
    return app.exec();
}
