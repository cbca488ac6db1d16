#include "LogModel.h"

#include <QTest>

using namespace Qt::StringLiterals;

class LogModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDocumentSaysWhatTheWholeTextSays();
};

// Random logs, each grown in random flushes and then searched: a run names its seed, and
// PARCHWISE_SEED=<seed> repeats it.
void LogModelTest::theDocumentSaysWhatTheWholeTextSays()
{
    const quint32 seed = qEnvironmentVariableIsSet("PARCHWISE_SEED")
                             ? quint32(qEnvironmentVariableIntValue("PARCHWISE_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
#ifdef Q_OS_WIN
    const int rounds = 6; // under Wine all of it takes longer
#else
    const int rounds = 12;
#endif
    logmodel::RandomDice dice(seed);
    const logmodel::Round round{{1'000'000, 4 << 20}, 12, 60000};
    for (int log = 0; log < rounds; ++log) {
        const QString failure = logmodel::checkLog(dice, round);
        QVERIFY2(failure.isEmpty(), qPrintable(u"seed %1, log %2: "_s.arg(seed).arg(log) + failure));
    }
}

QTEST_GUILESS_MAIN(LogModelTest)
#include "tst_logmodel.moc"
