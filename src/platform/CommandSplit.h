#pragma once

#include <QStringList>

// Splits a command-line text into the program and its arguments the way the engine
// is started: items are separated by blanks, double quotes group and are dropped.
// No shell is involved, so nothing in the text is expanded or interpreted.
QStringList SplitCommandLine(const QString& commandLine);
