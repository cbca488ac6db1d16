/*
 * Measures, apart from the program's own check, which values of a task survive a save and reload.
 * The constructor walks the original task and the loaded one in four passes (texts, input files,
 * databases, switches) and appends one ValueBack per value. Each entry holds the field name, the
 * original text and a flag telling whether the loaded task matched it. lost() then answers for a
 * named setting. The database pass borrows its row order from the command-line composer.
 */
#pragma once

// The round-trip checks' own measure of what a save and load gave back, worked out apart from
// the program's check (store/SettingsCheck): each value of the task as the save question names
// it, and whether the loaded task holds it again where the windows show it.
#include "core/CommandLine.h"
#include "platform/HostConventions.h"
#include "store/SettingsCheck.h"

#include <QList>

#include <algorithm>
#include <utility>

// One compared value: the field name with the original task's text, and whether the loaded task
// gave it back.
struct ValueBack
{
    NamedSetting setting;
    bool cameBack;
};

class ValuesComingBack
{
public:
    // The passes run in a fixed order, so values() lists the texts first and the switches last.
    ValuesComingBack(const TaskSettings& task, const TaskSettings& back, const QString& appFolder,
                     const HostConventions& host)
    {
        texts(task, back);
        inputFiles(task.ListInputFolders, back.ListInputFolders, appFolder, host);
        databases(task.databases, back.databases);
        switches(task, back);
    }

    const QList<ValueBack>& values() const { return m_values; }

    // Whether a value the question names is indeed lost somewhere.
    bool lost(const NamedSetting& setting) const
    {
        // The same field and value can appear more than once, for example two identical input
        // files. The setting counts as lost if any one of those entries failed, even when another
        // matched.
        return std::any_of(m_values.cbegin(), m_values.cend(),
                           [&setting](const ValueBack& value) { return value.setting == setting && !value.cameBack; });
    }

private:
    // Plain string equality, so an empty value that loads empty counts as back.
    void compare(const QString& field, const QString& value, const QString& loaded)
    {
        m_values.append({{field, value}, value == loaded});
    }

    void texts(const TaskSettings& task, const TaskSettings& back)
    {
        compare(QStringLiteral("Project Name"), task.txtProjectName, back.txtProjectName);
        compare(QStringLiteral("Output Folder"), task.txtOutputFolder, back.txtOutputFolder);
        compare(QStringLiteral("HTML Help Compiler Location"), task.txtHHCLocation, back.txtHHCLocation);
        // The style sheet is compared by the combo's selected text, not by its index.
        compare(QStringLiteral("Cascading Style Sheet"), task.ComboCSS.selectedText(), back.ComboCSS.selectedText());
    }

    // The rows the line carries: the non-empty ones; a relative one loads inside appFolder.
    void inputFiles(const QStringList& task, const QStringList& back, const QString& appFolder,
                    const HostConventions& host)
    {
        // row counts only non-empty task entries, so the loaded list is read without gaps. For
        // task {"a", "", "b"}, "a" is checked against back[0] and "b" against back[1]. Past the
        // end of back, value() gives an empty string.
        qsizetype row = 0;
        for (const QString& file : task) {
            if (file.isEmpty())
                continue;
            const QString loaded = back.value(row++);
            // A relative entry is expected back joined under appFolder by the host's rule; an
            // absolute one must come back unchanged.
            m_values.append({{QStringLiteral("Input File"), file},
                             loaded == (host.isAbsolutePath(file) ? file : host.join(appFolder, file))});
        }
    }

    // Databases as the rows of the database list show them: unnamed entries have none.
    void databases(const DatabaseTable& task, const DatabaseTable& back)
    {
        // Rows come from the composer, so only the entries it puts on the line are compared, and
        // in its order.
        const QList<DatabaseRow> taskRows = rowsOf(task);
        const QList<DatabaseRow> backRows = rowsOf(back);
        for (qsizetype row = 0; row < taskRows.size(); ++row) {
            const DatabaseTable::Key mine = taskRows.at(row).key;
            // When the loaded task has fewer rows, Key(-1) stands for the missing row on that
            // side.
            const DatabaseTable::Key theirs = row < backRows.size() ? backRows.at(row).key : DatabaseTable::Key(-1);
            compare(QStringLiteral("Database Name"), task.name(mine), back.name(theirs));
            // The type is compared through DatabaseTypeWord on both sides rather than as raw text.
            // The entry still keeps the task's own type text for naming.
            m_values.append({{QStringLiteral("Database Type"), task.typeText(mine)},
                             DatabaseTypeWord(task.typeText(mine)) == DatabaseTypeWord(back.typeText(theirs))});
            compare(QStringLiteral("Connection String"), task.connection(mine), back.connection(theirs));
        }
    }

    static QList<DatabaseRow> rowsOf(const DatabaseTable& table)
    {
        // A default TaskSettings holding only the table is composed with POSIX conventions and no
        // app folder; only the rows of the result are kept.
        TaskSettings settings;
        settings.databases = table;
        return RefreshCommandLine(settings, QString(), HostConventions::posix()).rows;
    }

    void switches(const TaskSettings& task, const TaskSettings& back)
    {
        // Pointers to int members let one loop cover every check box. onOff turns any non-zero
        // value into "on", so 1 and 2 compare equal.
        const QList<std::pair<const char*, int TaskSettings::*>> checks{
            {"Verbose Mode", &TaskSettings::chkVerboseMode},
            {"Color Coding", &TaskSettings::chkColorCoding},
            {"Line Numbering", &TaskSettings::chkLineNumbering},
            {"Display Descriptions", &TaskSettings::chkDisplayDescriptions},
            {"HTML Help Output", &TaskSettings::chkHTMLHelpOutput},
            {"Text Output", &TaskSettings::chkTextOutput},
            {"Guess Stored Procedure Calls In Code", &TaskSettings::CheckGuessStoredProcedureCalls}};
        for (const auto& [field, member] : checks)
            compare(QLatin1String(field), onOff(task.*member), onOff(back.*member));
        compare(QStringLiteral("Color Code Entities"), onOff(task.optColorCodeEntities),
                onOff(back.optColorCodeEntities));
        compare(QStringLiteral("Hyperlink Entities"), onOff(task.optHyperlinkEntities),
                onOff(back.optHyperlinkEntities));
    }

    // These words become the value shown for a switch.
    static QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

    QList<ValueBack> m_values;
};
