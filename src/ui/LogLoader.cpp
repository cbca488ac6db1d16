#include "ui/LogLoader.h"

#include "engine/LogSummary.h"
#include "platform/Platform.h"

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
    LogSnapshot snapshot = SnapshotOfLog(m_platform.readFile(m_path), m_codePage);
    if (isInterruptionRequested())
        return;
    std::optional<BlockText> text =
        BlockText::index(std::move(snapshot.content), [this] { return isInterruptionRequested(); });
    if (text)
        m_result = Loaded{std::move(*text), std::move(snapshot.statusLine)};
}
