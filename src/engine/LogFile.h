#pragma once

#include <QString>

// Where the engine writes its log: the output folder, "/", the project name and
// ".log", exactly as the two texts stand.
QString LogFilePath(const QString& outputFolder, const QString& projectName);
