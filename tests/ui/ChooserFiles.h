#pragma once

// The folder the chooser's tests look into, the drives they give the host, and picking a file
// in the chooser as the user does.
#include "platform/FakePlatform.h"
#include "platform/HostConventions.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

class ChooserFiles
{
    QTemporaryDir m_folder;

public:
    // The program's folder, as main hands it over: Project.vbp, Admin.VBG, .hidden.vbp, task.bat,
    // hhc.exe, notes.txt, sub/hhc.exe.
    const QString programFolder = QDir::toNativeSeparators(m_folder.path());

    void create()
    {
        for (const QString& name :
             {QStringLiteral("Project.vbp"), QStringLiteral("Admin.VBG"), QStringLiteral(".hidden.vbp"),
              QStringLiteral("task.bat"), QStringLiteral("hhc.exe"), QStringLiteral("notes.txt")}) {
            QFile file(inAppFolder(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("sub")));
        QFile compiler(inAppFolder(QStringLiteral("sub/hhc.exe")));
        QVERIFY(compiler.open(QIODevice::WriteOnly));
    }

    QString inAppFolder(const QString& name) const { return HostConventions::host().join(programFolder, name); }

    // A second drive: a volume mounted at sub on POSIX hosts, a drive D: that is not ready on Windows.
    static QString stickDrive()
    {
#ifdef Q_OS_WIN
        return QStringLiteral("D:");
#else
        return QString(); // the folder sub
#endif
    }

    QString stick() const
    {
        return stickDrive().isEmpty() ? inAppFolder(QStringLiteral("sub")) : stickDrive();
    }
    QString onStick(const QString& name) const
    {
        return HostConventions::host().join(stick(), name);
    }

    // The host's first drive, ready, and the stick.
    void giveDrives(FakePlatform& platform) const
    {
        const QString root = HostConventions::host().fallbackDrive;
        platform.driveList = {{root, QString()}, {stick(), QStringLiteral("Stick")}};
        platform.readyDrives = {root};
        if (stickDrive().isEmpty())
            platform.readyDrives.insert(stick());
    }
};

inline QStringList listedFiles(const QWidget* chooser)
{
    const auto* files = chooser->findChild<QListWidget*>(QStringLiteral("File1"));
    QStringList names;
    for (int row = 0; row < files->count(); ++row)
        names.append(files->item(row)->text());
    return names;
}

inline void selectFile(const QWidget* chooser, const QString& name)
{
    auto* files = chooser->findChild<QListWidget*>(QStringLiteral("File1"));
    const QList<QListWidgetItem*> found = files->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.first()).center());
}
