#include "logview/LogWatch.h"
#include "platform/SharedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class LogWatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tellsOfEachChangeOnceAndOfNothingElse();
};

namespace {

bool append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

} // namespace

// Where the system tells of changes, nothing runs while the log stays as it is; a burst of
// writes is told once, and a log made anew while the old one is held open (as the viewer holds
// it) is watched as the old one was. Where the log is also looked at now and then, every change
// is told within a look.
void LogWatchTest::tellsOfEachChangeOnceAndOfNothingElse()
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"Project1.log"_s);
    QVERIFY(append(path, "Start\r\n"));
    LogWatch watch(path);
    QSignalSpy changed(&watch, &LogWatch::changed);
#ifndef Q_OS_WIN
    QVERIFY(!watch.polls()); // a local folder on Linux: the system tells
#endif
    const int look = LogWatch::PollMilliseconds + 200;
    QTest::qWait(look);
    if (!watch.polls())
        QCOMPARE(changed.size(), 0);

    changed.clear();
    for (int flush = 0; flush < 5; ++flush)
        QVERIFY(append(path, "Documenting a module\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), look);
    QTest::qWait(look);
    if (!watch.polls())
        QCOMPARE(changed.size(), 1);

    const std::unique_ptr<SharedFile> held = SharedFile::open(path);
    QVERIFY(QFile::remove(path));
    if (QFileInfo::exists(path))
        QSKIP("Wine keeps the name of a file deleted while it is held open until it is closed");
    QVERIFY(append(path, "A new run\r\n"));
    QTest::qWait(look);
    changed.clear();
    QVERIFY(append(path, "Documenting a module\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), look);
}

QTEST_GUILESS_MAIN(LogWatchTest)
#include "tst_logwatch.moc"
