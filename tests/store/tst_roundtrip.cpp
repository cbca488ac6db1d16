#include "ValuesComingBack.h"
#include "core/CommandLine.h"
#include "platform/FakePlatform.h"
#include "store/BatchFileReader.h"
#include "store/BatchFileWriter.h"
#include "store/SettingsCheck.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Generated tasks survive save and load, also when an editor trimmed the line's trailing
// blanks. Values also hold double quotes, vertical bars and leading blanks, which the line
// cannot carry: each value either comes back or the save named it in its question (answered
// with OK here, so the file is written all the same). What comes back changed by rule is the
// type texts as the engine's words and CheckExtras on (the line never carries it). Empty
// database names and line breaks inside values are left out of the generator.
class RoundTripTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_appFolder; // blue.css, print.css, Old Style.CSS

private Q_SLOTS:
    void initTestCase();
    void generatedTasksSurviveSaveAndLoad_data();
    void generatedTasksSurviveSaveAndLoad();
    void eachValueComesBackOrIsNamedInTheQuestion_data();
    void eachValueComesBackOrIsNamedInTheQuestion();
};

namespace {

class TaskGenerator
{
public:
    TaskGenerator(quint32 seed, const QString& letters, bool oddValues = false) : m_random(seed), m_odd(oddValues)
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

    // Letters, digits, blanks inside, punctuation and non-ASCII; no blank first. Odd values
    // also hold now and then a double quote, a bar, blanks first or an option head.
    QString text()
    {
        QString result;
        while (result.isEmpty() || result.front().isSpace())
            result = m_letters.at(pick(int(m_letters.size())));
        for (int n = pick(12); n > 0; --n)
            result += m_letters.at(pick(int(m_letters.size())));
        if (m_odd && pick(4) == 0) {
            const QStringList odd{u"\""_s, u"|"_s, u"  "_s, u" --o=\""_s, u"\" --v=0 "_s, u"|DataDirectory|"_s};
            result.insert(pick(int(result.size()) + 1), odd.at(pick(int(odd.size()))));
        }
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
    bool m_odd;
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

// What an editor that trims trailing blanks leaves of the file's line.
void trimTrailingBlanks(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray line = file.readAll().chopped(2);
    while (line.endsWith(' ') || line.endsWith('\t'))
        line.chop(1);
    QVERIFY(file.resize(0));
    QVERIFY(file.write(line + "\r\n") == line.size() + 2);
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
    // UTF-8 holds them all; the ANSI code page of a Western Windows only the western ones.
    const QString hosts = FileCodePage::host().encode(anywhere).unencodable ? western : anywhere;
    QTest::addRow("windows conventions, windows-1252") << true << u"windows-1252"_s << western;
    QTest::addRow("windows conventions, this host") << true << QString() << hosts;
    QTest::addRow("posix conventions, this host") << false << QString() << hosts;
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

void RoundTripTest::eachValueComesBackOrIsNamedInTheQuestion_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addRow("windows conventions") << true;
    QTest::addRow("posix conventions") << false;
}

void RoundTripTest::eachValueComesBackOrIsNamedInTheQuestion()
{
    QFETCH(bool, windows);
    QTemporaryDir files;
    FakePlatform platform;
    platform.host = windows ? HostConventions::windows() : HostConventions::posix();
    const HostConventions& host = platform.host;
    // The file lands in the temporary folder under either convention: as "x\task.bat" or in "x".
    QVERIFY(QDir(files.path()).mkdir(u"x"_s));
    const QString folder = files.filePath(u"x"_s);
    const QString path = host.join(folder, u"task.bat"_s);
    TaskGenerator generate(QTest::currentDataTag()[0], u"abcXYZ019 _-.,;:=()\\/ÄÖÜäöüß€"_s, true);
    int asked = 0;
    constexpr int Rounds = 150;
    for (int round = 0; round < Rounds; ++round) {
        const TaskSettings task = generate.task(m_appFolder.path(), host);
        const QString line = RefreshCommandLine(task, m_appFolder.path(), host).line;
        const ComposedTask composed{task, m_appFolder.path()};
        const QString fileText = platform.codePage().decodeAsWritten(platform.codePage().encode(line).bytes);
        const SavingConcerns concerns = ConcernsBeforeSaving(line, fileText, composed, host);
        const QList<NamedSetting>& named = concerns.loading;
        platform.messages.clear();
        platform.answers = {Platform::Answer::Ok, Platform::Answer::Ok}; // save all the same; overwrite
        QVERIFY(SaveBatchFile(platform, nullptr, folder, u"task.bat"_s, line, composed).closeChooser);
        const bool question = !platform.messages.isEmpty() &&
                              platform.messages.first().message.text == LoadsDifferentlyQuestion(concerns);
        QCOMPARE(question, !concerns.isEmpty());
        asked += !named.isEmpty();

        for (const bool trimmed : {false, true}) {
            if (trimmed)
                trimTrailingBlanks(path);
            TaskSettings back;
            back.chkDisplayDescriptions = 1 - task.chkDisplayDescriptions;
            QVERIFY(LoadBatchFile(platform, nullptr, back, path, m_appFolder.path()));
            const ValuesComingBack values(task, back, m_appFolder.path(), host);
            for (const ValueBack& value : values.values()) {
                if (!value.cameBack && !named.contains(value.setting))
                    qWarning("%s\n%s: %s", qPrintable(line), qPrintable(value.setting.field),
                             qPrintable(value.setting.value));
                QVERIFY(value.cameBack || named.contains(value.setting));
            }
            for (const NamedSetting& setting : named)
                QVERIFY2(values.lost(setting), qPrintable(setting.value));
            if (named.isEmpty())
                QCOMPARE(RefreshCommandLine(back, m_appFolder.path(), host).line, line);
        }
    }
    // Both kinds of task were saved many times over.
    QVERIFY2(asked > Rounds / 10 && asked < Rounds * 9 / 10, qPrintable(QString::number(asked)));
}

QTEST_GUILESS_MAIN(RoundTripTest)
#include "tst_roundtrip.moc"
