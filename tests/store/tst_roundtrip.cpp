#include "core/CommandLine.h"
#include "platform/FakePlatform.h"
#include "store/BatchFileReader.h"
#include "store/BatchFileWriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Generated tasks survive save and load. What the line cannot carry is left out of the
// generator, as the reader documents it: empty database names, blanks at the start of
// a value, double quotes, vertical bars and line breaks inside values. What comes back
// changed is only what the reader documents: the type texts as the engine's words,
// CheckExtras on (the line never carries it).
class RoundTripTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_appFolder; // blue.css, print.css, Old Style.CSS

private Q_SLOTS:
    void initTestCase();
    void generatedTasksSurviveSaveAndLoad_data();
    void generatedTasksSurviveSaveAndLoad();
};

namespace {

class TaskGenerator
{
public:
    TaskGenerator(quint32 seed, const QString& letters) : m_random(seed)
    {
        for (const char32_t letter : letters.toUcs4())
            m_letters.append(QString::fromUcs4(&letter, 1));
    }

    TaskSettings task(const QString& appFolder, const HostConventions& host)
    {
        TaskSettings settings;
        ResetSettings(settings, appFolder, host);
        settings.txtProjectName = maybeEmpty(text());
        settings.txtOutputFolder = maybeEmpty(path(host));
        settings.txtHHCLocation = maybeEmpty(path(host));
        for (int n = pick(4); n > 0; --n)
            settings.ListInputFolders.append(path(host) + (pick(2) ? u".vbp"_s : u".VBG"_s));
        const QStringList types{u"Microsoft Access"_s, u"Access"_s, u"SQL Server"_s, u"SQL"_s};
        for (int n = pick(4); n > 0; --n)
            AddDatabaseEntry(settings.databases, text(), types.at(pick(4)), pick(3) ? text() : QString());
        for (int* field : {&settings.CheckGuessStoredProcedureCalls, &settings.chkVerboseMode, &settings.chkColorCoding,
                           &settings.chkLineNumbering, &settings.chkHTMLHelpOutput, &settings.chkTextOutput,
                           &settings.chkDisplayDescriptions})
            *field = pick(2);
        const int entities = pick(3); // colour coded, hyperlinked, or neither
        settings.setOptColorCodeEntities(entities == 0);
        settings.setOptHyperlinkEntities(entities == 1);
        settings.ComboCSS.selected = pick(int(settings.ComboCSS.rows.size()));
        return settings;
    }

private:
    int pick(int bound) { return int(m_random.bounded(bound)); }

    // Letters, digits, blanks inside, punctuation and non-ASCII; no blank first.
    QString text()
    {
        QString result;
        while (result.isEmpty() || result.front().isSpace())
            result = m_letters.at(pick(int(m_letters.size())));
        for (int n = pick(12); n > 0; --n)
            result += m_letters.at(pick(int(m_letters.size())));
        return result;
    }

    QString maybeEmpty(const QString& value) { return pick(8) == 0 ? QString() : value; }

    // With a drive letter, from the root (a network share on Windows), or from "/".
    QString path(const HostConventions& host)
    {
        const QString separator = host.separator;
        const QStringList roots{u"C:"_s + separator, u"d:"_s + separator,
                                separator + separator + u"server"_s + separator, separator};
        return roots.at(pick(int(roots.size()))) + text() + separator + text();
    }

    QRandomGenerator m_random;
    QStringList m_letters; // whole characters, so no half of a surrogate pair stands alone
};

QString describe(const TaskSettings& s)
{
    QStringList fields{s.txtProjectName, s.txtOutputFolder, s.txtHHCLocation, s.ListInputFolders.join(u'\n'),
                       s.ComboCSS.selectedText()};
    for (int key = 0; key < s.databases.count(); ++key) {
        const auto k = DatabaseTable::Key(key);
        fields << s.databases.name(k) << DatabaseTypeWord(s.databases.typeText(k)) << s.databases.connection(k);
    }
    for (const int value :
         {s.CheckGuessStoredProcedureCalls, s.chkVerboseMode, s.chkColorCoding, s.chkLineNumbering, s.chkHTMLHelpOutput,
          s.chkTextOutput, s.chkDisplayDescriptions, int(s.optColorCodeEntities), int(s.optHyperlinkEntities)})
        fields << QString::number(value);
    return fields.join(u" | "_s);
}

} // namespace

void RoundTripTest::initTestCase()
{
    for (const QString& name : {u"blue.css"_s, u"print.css"_s, u"Old Style.CSS"_s})
        QFile(m_appFolder.filePath(name)).open(QIODevice::WriteOnly);
}

void RoundTripTest::generatedTasksSurviveSaveAndLoad_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("codePage"); // empty: this host's
    QTest::addColumn<QString>("letters");
    const QString western = u"abcXYZ019 _-.,;:=()[]{}~!@#$%&+'\\/ÄÖÜäöüßéèàçñ€"_s;
    const QString anywhere = western + u"ĀāŁłΩωЖж中文\U0001F600"_s;
    QTest::addRow("windows conventions, windows-1252") << true << u"windows-1252"_s << western;
    QTest::addRow("windows conventions, this host") << true << QString() << anywhere;
    QTest::addRow("posix conventions, this host") << false << QString() << anywhere;
}

void RoundTripTest::generatedTasksSurviveSaveAndLoad()
{
    QFETCH(bool, windows);
    QFETCH(QString, codePage);
    QFETCH(QString, letters);
    QTemporaryDir files;
    FakePlatform platform;
    platform.host = windows ? HostConventions::windows() : HostConventions::posix();
    platform.fileCodePage = codePage.isEmpty() ? FileCodePage::host() : FileCodePage::named(codePage);
    // Saved through the posix form, so the files are real files here whatever the conventions.
    FakePlatform files_platform = platform;
    files_platform.host = HostConventions::posix();
    TaskGenerator generate(QTest::currentDataTag()[0], letters);
    for (int round = 0; round < 200; ++round) {
        const TaskSettings task = generate.task(m_appFolder.path(), platform.host);
        const QString line = RefreshCommandLine(task, m_appFolder.path(), platform.host).line;
        files_platform.answers = {Platform::Answer::Ok}; // "Overwrite existing file?"
        QVERIFY(SaveBatchFile(files_platform, nullptr, files.path(), u"task.bat"_s, line).closeChooser);

        TaskSettings back;
        back.chkDisplayDescriptions = 1 - task.chkDisplayDescriptions; // the line brings it back
        QVERIFY(LoadBatchFile(platform, nullptr, back, files.filePath(u"task.bat"_s), m_appFolder.path()));
        if (describe(back) != describe(task))
            qWarning("%s\n%s\n%s", qPrintable(line), qPrintable(describe(back)), qPrintable(describe(task)));
        QCOMPARE(describe(back), describe(task));
        QCOMPARE(back.CheckExtras, 1);
        QCOMPARE(RefreshCommandLine(back, m_appFolder.path(), platform.host).line, line);
    }
}

QTEST_GUILESS_MAIN(RoundTripTest)
#include "tst_roundtrip.moc"
