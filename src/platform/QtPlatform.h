/*
 * Implements the Platform interface for the running host: message boxes, file and drive checks,
 * process starts, folder and help opening, and file reading and replacing, which go straight to
 * ReadWholeFile and ReplaceFile. The host's conventions and code page are fixed once per instance
 * and handed out by reference. Off Windows the class also holds a ChildPrograms member.
 */
#pragma once

#include "platform/ChildPrograms.h"
#include "platform/Platform.h"

#include <memory>

// A forward declaration is enough here, since MessageBoxFor only names the type inside a
// unique_ptr.
class QMessageBox;

// The modal box QtPlatform shows for a message, made but not yet shown.
std::unique_ptr<QMessageBox> MessageBoxFor(QWidget* owner, const Platform::Message& message);

// The host as Qt and, on Windows, the Win32 calls of the original program reach it.
class QtPlatform : public Platform
{
public:
    const HostConventions& conventions() const override { return m_conventions; }
    Answer showMessage(QWidget* owner, const Message& message) override;
    bool fileExists(const QString& path) const override;
    std::optional<QString> shortPath(const QString& path) const override;
    QList<Drive> drives() const override;
    bool driveReady(const QString& name) const override;
    ProcessStart startProcess(const QString& commandLine) override;
    std::optional<QString> openFolder(QWidget* owner, const QString& path) override;
    void openWithShell(QWidget* owner, const QString& target) override;
    void showHelpFile(QWidget* owner, const QString& path) override;
    FileContent readFile(const QString& path, std::optional<qint64> largest) const override
    {
        return ReadWholeFile(path, largest);
    }
    std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes) override
    {
        return ReplaceFile(path, bytes);
    }
    const FileCodePage& codePage() const override { return m_codePage; }

private:
    // Built once per instance, so the references that conventions() and codePage() return stay
    // valid as long as this object lives.
    const HostConventions m_conventions = HostConventions::host();
    const FileCodePage m_codePage = FileCodePage::host();
#ifndef _WIN32
    ChildPrograms m_children;
#endif
};
