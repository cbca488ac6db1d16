#pragma once

#include <QStringList>

class QCommandLineParser;

// The program's command line: [options] [--] [TASK.bat]. Everything after "--" is a file name,
// so a task file whose name starts with "-" is opened as "-- -h.bat".
void DescribeProgram(QCommandLineParser& parser);

// Whether --help or --version (or their short forms) stands before any "--".
bool AsksForHelpOrVersion(const QStringList& arguments);
