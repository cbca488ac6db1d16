#pragma once

#include "platform/FileCodePage.h"
#include "ui/BlockText.h"

#include <QThread>

#include <optional>

class Platform;

// Reads, decodes, summarises and indexes a log on a thread of its own, so that a large
// log neither freezes the windows nor holds up closing the viewer. The result is taken
// once the thread has finished.
class LogLoader : public QThread
{
    Q_OBJECT

public:
    struct Loaded
    {
        BlockText text;
        QString statusLine;
    };

    LogLoader(const Platform& platform, const QString& path, const FileCodePage& codePage, QObject* parent);
    // Stops at the next step and waits for it, so that nothing outlives the platform.
    ~LogLoader() override;

    std::optional<Loaded> takeResult() { return std::exchange(m_result, std::nullopt); }

protected:
    void run() override;

private:
    void load();

    const Platform& m_platform; // only reads files here, which touches none of its state
    const QString m_path;
    const FileCodePage m_codePage;
    std::optional<Loaded> m_result;
};
