#pragma once

#ifndef _WIN32

#include "platform/Platform.h"

#include <memory>
#include <vector>

// Programs started as our children with their standard output and error going into a file of
// their own in the temporary folder, and watched until they end. Each runs in a session of its
// own with nothing to read (its standard input is /dev/null) and no pipe to us, so nothing we
// do stops or disturbs it: not the end of whoever shows its output, nor our own end, which
// leaves it running.
class ChildPrograms
{
public:
    ChildPrograms();
    ~ChildPrograms();
    ChildPrograms(const ChildPrograms&) = delete;
    ChildPrograms& operator=(const ChildPrograms&) = delete;

    // A program named without a folder is looked for on the PATH, as a shell would, but no
    // shell is involved. The run's end is told while we last.
    Platform::ProcessStart start(const QString& program, const QStringList& arguments);

private:
    class Watch;
    std::vector<std::unique_ptr<Watch>> m_watches;
};

#endif
