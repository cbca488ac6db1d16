#pragma once

#include <QString>

#include <optional>

// What a log's status line is made of.
struct LogFacts
{
    bool completed = false; // the completion marker is in the log
    // The duration text of the last duration sentence that the status line's pattern takes: the
    // whole text, or, when it runs on for pages, its first DurationPrefix code units or more.
    std::optional<QString> duration;

    static constexpr qsizetype DurationPrefix = 1024;

    friend bool operator==(const LogFacts&, const LogFacts&) = default;
};
