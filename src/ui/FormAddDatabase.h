#pragma once

#include "core/TaskSettings.h"

#include <QDialog>

#include <optional>

class Platform;
class QComboBox;
class QLineEdit;
class QPushButton;

// The database dialog: adds a new entry to the task's databases, or changes the one
// entry it was opened for. It is set up once, when it is created; its button says
// what a confirm does.
class FormAddDatabase : public QDialog
{
    Q_OBJECT

public:
    // entryToEdit: the key of the entry shown by the selected row; none to add a new entry.
    FormAddDatabase(QWidget* owner, Platform& platform, DatabaseTable& table,
                    std::optional<DatabaseTable::Key> entryToEdit);

    // The main window tells the dialog of each change to the table's keys, so that an edit
    // goes to the entry it was opened for, wherever that entry is now, and to no other.
    void entryRemoved(std::optional<DatabaseTable::Key> selectedKey, int rowCount);
    void entriesReplaced();

Q_SIGNALS:
    // An entry was added or changed; the owner recomposes the command line.
    void entryWritten();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Entry
    {
        QString name;
        QString typeText;
        QString connection;
    };

    // The entry being changed: where it is now (none once it is gone), and as it was when
    // the dialog opened.
    struct EditedEntry
    {
        std::optional<DatabaseTable::Key> key;
        Entry original;
    };

    void createControls();
    void showEntry(const Entry& entry);
    Entry typedEntry() const;
    Entry entryAt(DatabaseTable::Key key) const;

    void CommandAddClick();
    void addEntry(const Entry& entry);
    void updateEntry(const Entry& entry);
    void finish();

    Platform& m_platform;
    DatabaseTable& m_table;
    std::optional<EditedEntry> m_edited;

    QLineEdit* TextDatabaseName = nullptr;
    QComboBox* ComboDatabaseType = nullptr;
    QLineEdit* TextConnectionString = nullptr;
    QPushButton* CommandAdd = nullptr;
    QPushButton* CommandCancel = nullptr;
};
