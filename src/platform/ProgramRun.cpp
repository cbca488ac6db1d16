/*
 * Records a run's end before signalling it, and deletes the output file on destruction.
 */
#include "platform/ProgramRun.h"

#include <QFile>

ProgramRun::ProgramRun(const QString& outputPath, QObject* parent) : QObject(parent), m_outputPath(outputPath) {}

ProgramRun::~ProgramRun()
{
    QFile::remove(m_outputPath);
}

void ProgramRun::finish(const ProgramEnd& end)
{
    m_end = end;
    Q_EMIT ended();
}
