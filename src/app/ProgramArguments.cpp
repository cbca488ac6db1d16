/*
 * Tells Qt's parser the program's name, version, description and single optional task file, and
 * spots a help or version request from the raw arguments before any application object exists.
 * DescribeProgram must run before parsing so the help text and version are set.
 */
#include "app/ProgramArguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

void DescribeProgram(QCommandLineParser& parser)
{
    QCoreApplication::setApplicationName(u"Parchwise Configurator"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(PARCHWISE_VERSION));
    // The description is printed as it stands, so the example is never cut in two.
    parser.setApplicationDescription(
        u"Sets up a documentation task for the Parchwise engine and composes its command line.\n"
        u"A task file whose name starts with \"-\" goes after \"--\", as in: -- -h.bat"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"task"_s, u"A batch file saved by the program, opened as File > Load opens it."_s,
                                 u"[--] [TASK.bat]"_s);
}

bool AsksForHelpOrVersion(const QStringList& arguments)
{
    static const QStringList options{u"-h"_s, u"--help"_s, u"--help-all"_s, u"-?"_s, u"-v"_s, u"--version"_s};
    // mid(1) skips the program's own path in the first argument.
    for (const QString& argument : arguments.mid(1)) {
        // A "-h" after "--" is a file to open, so the search stops here.
        if (argument == u"--")
            return false;
        if (options.contains(argument))
            return true;
    }
    return false;
}
