/*
 * On Windows, an output the program was handed is kept; otherwise the program attaches to the
 * starting console and points stdout and stderr at it.
 */
#include "platform/Console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

namespace {

bool hasOutput()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // A handle of unknown type counts as no usable output.
    return output && output != INVALID_HANDLE_VALUE && GetFileType(output) != FILE_TYPE_UNKNOWN;
}

} // namespace

bool ConnectToStartingConsole()
{
    if (hasOutput())
        return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    FILE* reopened = nullptr;
    return freopen_s(&reopened, "CONOUT$", "w", stdout) == 0 && freopen_s(&reopened, "CONOUT$", "w", stderr) == 0;
}

#else

bool ConnectToStartingConsole()
{
    return true;
}

#endif
