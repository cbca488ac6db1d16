#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

// Built into the programs the start-up benchmark times: once the event loop has shown
// the window, it prints "shown" and ends the program.
namespace StartupProbe {

inline void windowShown(QCoreApplication& app)
{
    QTimer::singleShot(0, &app, [&app] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        app.quit();
    });
}

} // namespace StartupProbe
