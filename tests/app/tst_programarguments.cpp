/*
 * Checks that help and version requests are recognised only before a lone "--", and that anything
 * after it is read as the task file's name. Each data row gives the arguments, whether
 * AsksForHelpOrVersion should report a request, and the positional arguments the parser built by
 * DescribeProgram should yield.
 */
#include "app/ProgramArguments.h"

#include <QCommandLineParser>
#include <QTest>

using namespace Qt::StringLiterals;

class ProgramArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The task column is left empty in the rows that ask for help or version, because the test
    // compares that column only when nothing is asked.
    void helpAndVersionAreOptionsBeforeTwoHyphens_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("task"); // what the parser takes for the task file
        QTest::addRow("-h") << QStringList{u"-h"_s} << true << QStringList();
        QTest::addRow("--version after a task") << QStringList{u"a.bat"_s, u"--version"_s} << true << QStringList();
        QTest::addRow("a task") << QStringList{u"a.bat"_s} << false << QStringList{u"a.bat"_s};
        QTest::addRow("a task named -h") << QStringList{u"--"_s, u"-h"_s} << false << QStringList{u"-h"_s};
        QTest::addRow("a task named --version.bat")
            << QStringList{u"--"_s, u"--version.bat"_s} << false << QStringList{u"--version.bat"_s};
    }

    // A file whose name starts with "-" is opened when it comes after "--", and --help says so.
    void helpAndVersionAreOptionsBeforeTwoHyphens()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, asked);
        QFETCH(QStringList, task);
        // QCommandLineParser treats the first item as the program name, so the name must be
        // prepended or "-h" would be skipped as that name.
        arguments.prepend(u"ParchwiseConfigurator"_s);
        QCOMPARE(AsksForHelpOrVersion(arguments), asked);
        QCommandLineParser parser;
        DescribeProgram(parser);
        QVERIFY(parser.parse(arguments));
        if (!asked)
            QCOMPARE(parser.positionalArguments(), task);
        QVERIFY(parser.helpText().contains(u"[--] [TASK.bat]"_s));
        const QString help = parser.helpText();
        QVERIFY2(help.contains(u"\nA task file whose name starts with \"-\" goes after \"--\", as in: -- -h.bat\n"_s),
                 qPrintable(help));
    }
};

QTEST_GUILESS_MAIN(ProgramArgumentsTest)
#include "tst_programarguments.moc"
