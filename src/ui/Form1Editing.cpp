#include "ui/Form1.h"

#include "platform/Platform.h"
#include "ui/CommandLineBox.h"
#include "ui/FormAddDatabase.h"
#include "ui/SecondaryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void clearSelection(QListWidget* list)
{
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

// The texts of the entry under key; none without a key.
DatabaseEntry entryOf(const DatabaseTable& table, std::optional<DatabaseTable::Key> key)
{
    if (!key)
        return {};
    return {table.name(*key), table.typeText(*key), table.connection(*key)};
}

void setOptionButton(QRadioButton* button, bool on)
{
    if (button->isChecked() == on)
        return;
    // Both buttons may be off, which auto-exclusive buttons would not allow; the caller
    // sets the other button itself.
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(true);
}

} // namespace

void Form1::refresh()
{
    const CommandLineResult result = RefreshCommandLine(m_settings, m_appFolder, m_platform.conventions());
    m_composed = {m_settings, m_appFolder};
    m_composedLine = result.line;
    m_editPending = false;
    apply(result);
}

// The settings already hold what was typed; only the line and the Help box lag behind.
void Form1::commitPendingEdit()
{
    if (m_editPending)
        refresh();
}

void Form1::apply(const CommandLineResult& result)
{
    txtCommandLineOptions->setCommandLine(result.line);
    m_databaseRows = result.rows;
    {
        const QSignalBlocker quiet(ListDatabases);
        ListDatabases->clear();
        for (const DatabaseRow& row : result.rows)
            ListDatabases->addItem(row.text);
    }
    CommandRemoveInputFolder->setEnabled(result.removeInputFolderEnabled);
    CommandEditDatabase->setEnabled(result.editDatabaseEnabled);
    CommandRemoveDatabase->setEnabled(result.removeDatabaseEnabled);
    btnViewOutput->setEnabled(result.viewOutputEnabled);
    txtStatus->clear();
}

// The switches' Click handling runs as for a user's click, but the one recomposition
// that follows stands for all of theirs.
void Form1::showSettings()
{
    const QScopedValueRollback quiet(m_showingSettings, true);
    txtProjectName->setText(m_settings.txtProjectName);
    txtOutputFolder->setText(m_settings.txtOutputFolder);
    txtHHCLocation->setText(m_settings.txtHHCLocation);
    showInputFolders();
    for (const CheckBinding& binding : std::as_const(m_checkBindings))
        binding.box->setChecked(m_settings.*binding.field == 1);
    showEntityOptions();
    showStyleSheets();
}

void Form1::showInputFolders()
{
    ListInputFolders->clear();
    ListInputFolders->addItems(m_settings.ListInputFolders);
}

void Form1::showEntityOptions()
{
    setOptionButton(optColorCodeEntities, m_settings.optColorCodeEntities);
    setOptionButton(optHyperlinkEntities, m_settings.optHyperlinkEntities);
    keepOneFocusStopOnEntityOptions();
}

// The two option buttons are one stop in the focus order, on the selected one (on the
// first when neither is).
void Form1::keepOneFocusStopOnEntityOptions()
{
    const bool onHyperlink = optHyperlinkEntities->isChecked();
    optColorCodeEntities->setFocusPolicy(onHyperlink ? Qt::ClickFocus : Qt::StrongFocus);
    optHyperlinkEntities->setFocusPolicy(onHyperlink ? Qt::StrongFocus : Qt::ClickFocus);
}

void Form1::showStyleSheets()
{
    const StyleSheetList list = m_settings.ComboCSS;
    QStringList shown;
    for (int row = 0; row < ComboCSS->count(); ++row)
        shown.append(ComboCSS->itemText(row));
    if (shown != list.rows) {
        const QSignalBlocker quiet(ComboCSS);
        ComboCSS->clear();
        ComboCSS->addItems(list.rows);
        ComboCSS->setCurrentIndex(-1);
    }
    ComboCSS->setCurrentIndex(list.selected);
}

void Form1::setStatus(const QString& text)
{
    txtStatus->setPlainText(text);
}

QString Form1::commandLine() const
{
    return txtCommandLineOptions->commandLine();
}

std::optional<ComposedTask> Form1::composedTask() const
{
    return commandLine() == m_composedLine ? std::optional(m_composed) : std::nullopt;
}

void Form1::checkBoxClick(const CheckBinding& binding)
{
    m_settings.*binding.field = binding.box->isChecked() ? 1 : 0;
    if (m_showingSettings)
        return;
    refresh();
    setStatus(binding.help());
}

// An option button's Click: only turning one on counts, as the group turns the other off.
void Form1::entityOptionClick(bool checked, void (TaskSettings::*select)(bool), const QString& help)
{
    keepOneFocusStopOnEntityOptions();
    if (!checked)
        return;
    (m_settings.*select)(true);
    if (m_showingSettings)
        return;
    refresh();
    setStatus(help);
}

void Form1::ComboCSSClick(int row)
{
    if (row < 0)
        return;
    m_settings.ComboCSS.selected = row;
    if (!m_showingSettings)
        refresh();
}

void Form1::ListInputFoldersClick()
{
    setStatus(u"Specifies the input Visual Basic files (either .vbp or .vbg)"_s);
}

void Form1::ListDatabasesClick()
{
    CommandRemoveDatabase->setEnabled(selectedRow(ListDatabases) >= 0);
}

void Form1::CommandRemoveInputFolderClick()
{
    if (const int row = selectedRow(ListInputFolders); row >= 0) {
        m_settings.ListInputFolders.removeAt(row);
        delete ListInputFolders->takeItem(row);
        // Qt would select the next row; a second click must not remove a file nobody picked.
        clearSelection(ListInputFolders);
    }
    if (ListInputFolders->count() == 0)
        CommandRemoveInputFolder->setEnabled(false);
    refresh();
}

void Form1::CommandRemoveDatabaseClick()
{
    const std::optional<DatabaseTable::Key> selected = selectedDatabaseKey();
    const int rows = ListDatabases->count();
    RemoveDatabaseEntry(m_settings.databases, selected, rows);
    if (m_databaseDialog)
        m_databaseDialog->entryRemoved(selected, rows);
    refresh();
}

void Form1::setOutputFolder(const QString& folder)
{
    m_settings.txtOutputFolder = folder;
    txtOutputFolder->setText(folder);
}

void Form1::addInputFile(const QString& path)
{
    m_settings.ListInputFolders.append(path);
    ListInputFolders->addItem(path);
}

// An open dialog keeps the entry and the mode it was set up for; its button says which.
void Form1::openDatabaseDialog(const QString& DatabaseDialogMode)
{
    const bool editing = DatabaseDialogMode == u"Edit"_s;
    const std::optional<DatabaseTable::Key> entry = editing ? selectedDatabaseKey() : std::nullopt;
    if (editing && !entry && !m_databaseDialog) {
        m_platform.showMessage(this, {u"Select the database to edit in the list."_s, u"Parchwise Configurator"_s});
        return;
    }
    ShowSecondaryWindow(m_databaseDialog, [&] {
        auto* dialog = new FormAddDatabase(this, m_platform, entry, entryOf(m_settings.databases, entry));
        connect(dialog, &FormAddDatabase::confirmed, this, &Form1::writeDatabaseEntry);
        return dialog;
    });
}

// A full table takes no new entry; the dialog stays open with what was typed.
void Form1::writeDatabaseEntry(const DatabaseDialogResult& result)
{
    const auto& [key, entry] = result;
    if (key) {
        UpdateDatabaseEntry(m_settings.databases, *key, entry.name, entry.typeText, entry.connection);
    } else if (!AddDatabaseEntry(m_settings.databases, entry.name, entry.typeText, entry.connection)) {
        m_platform.showMessage(m_databaseDialog, {u"No more databases can be added: the task holds %1 already."_s.arg(
                                                      DatabaseTable::MaxEntries),
                                                  u"Parchwise Configurator"_s});
        return;
    }
    refresh();
    m_databaseDialog->close();
}

// The entry shown by the selected database row; rows skip unnamed entries, so the
// row's index is not always the key.
std::optional<DatabaseTable::Key> Form1::selectedDatabaseKey() const
{
    const int row = selectedRow(ListDatabases);
    return row >= 0 ? std::optional(m_databaseRows.at(row).key) : std::nullopt;
}
