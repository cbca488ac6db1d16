#pragma once

#include "platform/Platform.h"

// The host as Qt and, on Windows, the Win32 calls of the original program reach it.
class QtPlatform : public Platform
{
public:
    const HostConventions& conventions() const override { return m_conventions; }
    Answer showMessage(QWidget* owner, const Message& message) override;
    bool fileExists(const QString& path) const override;
    std::optional<QString> shortPath(const QString& path) const override;
    QStringList drives() const override;
    bool driveReady(const QString& drive) const override;
    bool startProcess(const QString& commandLine) override;
    void openWithShell(QWidget* owner, const QString& target) override;
    void showHelpFile(QWidget* owner, const QString& path) override;
    std::optional<QString> readAnsiText(const QString& path) const override;
    bool writeAnsiText(const QString& path, const QString& text) override;

private:
    const HostConventions m_conventions = HostConventions::host();
};
