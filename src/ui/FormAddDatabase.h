#pragma once

#include "core/TaskSettings.h"

#include <QDialog>

#include <optional>

class Platform;
class QComboBox;
class QLineEdit;
class QPushButton;

// The three texts of one database entry.
struct DatabaseEntry
{
    QString name;
    QString typeText;
    QString connection;
};

// What Add or Update gives back: the texts as typed, and the entry they replace (none: they
// make a new entry).
struct DatabaseDialogResult
{
    std::optional<DatabaseTable::Key> key;
    DatabaseEntry entry;
};

// The database dialog: the texts of a new entry of the task's databases, or of the one entry
// it was opened for. It is set up once, when it is created; its button says what a confirm
// does. The owner writes the result into the task and closes the dialog once it is written.
class FormAddDatabase : public QDialog
{
    Q_OBJECT

public:
    // keyToEdit: the key of the entry shown by the selected row, whose texts are entryToEdit;
    // none to add a new entry.
    FormAddDatabase(QWidget* owner, Platform& platform, std::optional<DatabaseTable::Key> keyToEdit,
                    const DatabaseEntry& entryToEdit = {});

    // The main window tells the dialog of each change to the table's keys, so that an edit
    // goes to the entry it was opened for, wherever that entry is now, and to no other.
    void entryRemoved(std::optional<DatabaseTable::Key> selectedKey, int rowCount);
    void entriesReplaced();

Q_SIGNALS:
    void confirmed(const DatabaseDialogResult& result);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The entry being changed: where it is now (none once it is gone), and as it was when
    // the dialog opened.
    struct EditedEntry
    {
        std::optional<DatabaseTable::Key> key;
        DatabaseEntry original;
    };

    void createControls();
    void showEntry(const DatabaseEntry& entry);
    DatabaseEntry typedEntry() const;

    void CommandAddClick();
    void updateEntry(const DatabaseEntry& entry);

    Platform& m_platform;
    std::optional<EditedEntry> m_edited;

    QLineEdit* TextDatabaseName = nullptr;
    QComboBox* ComboDatabaseType = nullptr;
    QLineEdit* TextConnectionString = nullptr;
    QPushButton* CommandAdd = nullptr;
    QPushButton* CommandCancel = nullptr;
};
