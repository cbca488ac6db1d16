/*
 * Builds the log path by plain joining: "out" and "proj" give "out/proj.log".
 */
#include "engine/LogFile.h"

using namespace Qt::StringLiterals;

QString LogFilePath(const QString& outputFolder, const QString& projectName)
{
    return outputFolder + u'/' + projectName + u".log"_s;
}
