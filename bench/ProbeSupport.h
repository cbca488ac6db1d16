#pragma once

// What the benchmarks that drive the program's windows share: figures printed one "name value"
// a line, the event loop run until something is done, and the longest time the user-interface
// thread stayed away from it.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

inline void report(const char* name, double value)
{
    std::printf("%s %.1f\n", name, value);
    std::fflush(stdout);
}

inline double millisecondsSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop, asleep between events, until done.
inline void spinUntil(const std::function<bool()>& done, int timeoutMs = 120000)
{
    QTimer wake;
    wake.start(1);
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The longest time the user-interface thread did not come back to its event loop.
class PauseWatch : public QObject
{
public:
    PauseWatch()
    {
        m_sinceLast.start();
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { m_longest = std::max(m_longest, millisecondsSince(m_sinceLast)); });
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                [this] { m_sinceLast.restart(); });
    }
    double longest() const { return m_longest; }
    void reset() { m_longest = 0; }

private:
    QElapsedTimer m_sinceLast;
    double m_longest = 0;
};
