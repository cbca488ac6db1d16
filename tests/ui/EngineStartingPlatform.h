#pragma once

#include "platform/FakePlatform.h"
#include "platform/QtPlatform.h"

// Boxes are answered by the script; the engine is started for real, as the program does.
class EngineStartingPlatform : public FakePlatform
{
public:
    ProcessStart startProcess(const QString& commandLine) override
    {
        FakePlatform::startProcess(commandLine);
        return m_host.startProcess(commandLine);
    }

private:
    QtPlatform m_host;
};
