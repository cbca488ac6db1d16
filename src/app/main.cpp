#include "app/ProgramArguments.h"
#include "platform/Console.h"
#include "platform/QtPlatform.h"
#include "ui/Form1.h"
#include "ui/ProgramLook.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#ifdef PARCHWISE_STARTUP_PROBE
#include "StartupProbe.h"
#endif

#include <cstdio>
#include <cstdlib>

namespace {

// The arguments as given, before any application object exists to hold them.
QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// --help and --version answer without a display: they need no window system. They print
// for a console user; a Windows program started from the desktop shows them in a box.
[[noreturn]] void answerHelpOrVersion(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    DescribeProgram(parser);
    // Qt's own answer for the rest (its box, Qt's options, a wrong option's message) ends the program.
    if (!ConnectToStartingConsole() || !parser.parse(app.arguments()) || parser.isSet(QStringLiteral("help-all")))
        parser.process(app);
    const QString text = parser.isSet(QStringLiteral("version")) ? QCoreApplication::applicationName() + u' ' +
                                                                       QCoreApplication::applicationVersion() + u'\n'
                                                                 : parser.helpText();
    std::fputs(qPrintable(text), stdout);
    std::exit(0);
}

// The task named on the command line, as an absolute path in the host's notation.
std::optional<QString> taskToOpen(const QApplication& app)
{
    QCommandLineParser parser;
    DescribeProgram(parser);
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(QFileInfo(arguments.first()).absoluteFilePath());
}

} // namespace

int main(int argc, char* argv[])
{
    if (AsksForHelpOrVersion(argumentsOf(argc, argv)))
        answerHelpOrVersion(argc, argv);
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    const std::optional<QString> task = taskToOpen(app);

    QtPlatform platform;
    // The program's folder as the host writes paths ("C:\Tools\Doc" on Windows): it
    // starts the engine's path in every command line.
    Form1 window(platform, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    window.show();
    if (task)
        window.openBatchFile(*task);
#ifdef PARCHWISE_STARTUP_PROBE
    StartupProbe::windowShown(app); // the start-up benchmark's build: says so once the window is up, and ends
#endif
    return app.exec();
}
