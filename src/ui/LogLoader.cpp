#include "ui/LogLoader.h"

#include "engine/LogSummary.h"
#include "platform/Platform.h"

#include <future>
#include <new>

LogLoader::LogLoader(const Platform& platform, const QString& path, const FileCodePage& codePage, QObject* parent)
    : QThread(parent), m_platform(platform), m_path(path), m_codePage(codePage)
{
}

LogLoader::~LogLoader()
{
    requestInterruption();
    wait();
}

void LogLoader::run()
{
    try {
        load();
    } catch (const std::bad_alloc&) {
        // A log larger than the memory can hold is a log that cannot be read.
        m_result = Loaded{BlockText(LogBoxText({})), LogStatusLine({})};
    }
}

void LogLoader::load()
{
    QString logText = LogText(m_platform.readFile(m_path, std::nullopt), m_codePage);
    if (isInterruptionRequested())
        return;
    // The summary and the index only read the text, so they are worked out side by side.
    // The future hands on the summary's failure and is waited for on every way out.
    std::future<QString> summary = std::async(std::launch::async, [&logText] { return LogStatusLine(logText); });
    std::optional<BlockText> text = BlockText::index(LogBoxText(logText), [this] { return isInterruptionRequested(); });
    QString statusLine = summary.get();
    logText.clear(); // the box is to hold the text alone, so that typing changes it in place
    // A log nobody waits for any more is let go here, not on the user-interface thread.
    if (text && !isInterruptionRequested())
        m_result = Loaded{std::move(*text), std::move(statusLine)};
}
