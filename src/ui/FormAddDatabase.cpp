/*
 * A dialog that adds one database entry (a name, a type and a connection string), or edits one.
 * Passing a key puts it in edit mode: the entry is shown and the Add button reads "Update".
 * Pressing it emits confirmed with the key, or with none for a new entry, and the owner writes the
 * entry and closes the dialog. The owner reports removals and replacements of entries so the
 * edited key can follow them or be dropped. A dropped key makes Update ask before adding the entry
 * anew.
 */
#include "ui/FormAddDatabase.h"

#include "platform/Platform.h"
#include "ui/Placement.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The dialog always writes the long type texts; a loaded line may bring the short ones.
int typeRow(const QString& typeText)
{
    // Row 1 is "Microsoft Access" in the order the items are added. Anything else, including an
    // empty text, shows row 0, SQL Server.
    return typeText == u"Microsoft Access"_s || typeText == u"Access"_s ? 1 : 0;
}

} // namespace

FormAddDatabase::FormAddDatabase(QWidget* owner, Platform& platform, std::optional<DatabaseTable::Key> keyToEdit,
                                 const DatabaseEntry& entryToEdit)
    : QDialog(owner), m_platform(platform),
      m_edited(keyToEdit ? std::optional(EditedEntry{keyToEdit, entryToEdit}) : std::nullopt)
{
    SetUpSecondaryWindow(*this, u"FormAddDatabase"_s, u"Add Database"_s, {8085, 1500});
    createControls();
    // m_edited is set only when a key was given, so add mode skips this.
    if (m_edited) {
        CommandAdd->setText(u"Update"_s);
        CommandAdd->setAccessibleName(u"Update"_s);
        showEntry(m_edited->original);
    }
    TextDatabaseName->setFocus();
}

void FormAddDatabase::entryRemoved(std::optional<DatabaseTable::Key> selectedKey, int rowCount)
{
    // A key already cleared stays cleared; otherwise KeyAfterRemoval recomputes it from the
    // removed selection and the row count before removal.
    if (m_edited && m_edited->key)
        m_edited->key = KeyAfterRemoval(*m_edited->key, selectedKey, rowCount);
}

void FormAddDatabase::entriesReplaced()
{
    // The original entry is kept, so updateEntry can still name it when it asks.
    if (m_edited)
        m_edited->key.reset();
}

void FormAddDatabase::createControls()
{
    auto* nameLabel =
        placeCaptioned<QLabel>(this, u"LabelDatabaseName"_s, u"Database Name:"_s, TwipsRect(120, 120, 1335, 255));
    TextDatabaseName =
        placeLabelled<QLineEdit>(this, u"TextDatabaseName"_s, nameLabel, TwipsRect(1440, 120, 3135, 375));
    auto* typeLabel = placeCaptioned<QLabel>(this, u"Label1"_s, u"Database Type:"_s, TwipsRect(4680, 120, 1335, 255));
    ComboDatabaseType =
        placeLabelled<QComboBox>(this, u"ComboDatabaseType"_s, typeLabel, TwipsRect(6000, 120, 2055, 315));
    // typeRow depends on this item order, and currentText writes these long texts back.
    ComboDatabaseType->addItems({u"SQL Server"_s, u"Microsoft Access"_s});
    auto* connectionLabel =
        placeCaptioned<QLabel>(this, u"Label2"_s, u"Connection String:"_s, TwipsRect(120, 600, 1335, 255));
    TextConnectionString =
        placeLabelled<QLineEdit>(this, u"TextConnectionString"_s, connectionLabel, TwipsRect(1440, 600, 6615, 375));
    CommandAdd = placeCaptioned<QPushButton>(this, u"CommandAdd"_s, u"Add"_s, TwipsRect(5760, 1080, 1095, 375));
    CommandCancel =
        placeCaptioned<QPushButton>(this, u"CommandCancel"_s, u"Cancel"_s, TwipsRect(6960, 1080, 1095, 375));
    // With auto-default off, Enter does not press whichever button has the focus.
    for (QPushButton* button : {CommandAdd, CommandCancel})
        button->setAutoDefault(false);

    SetFocusOrder({TextDatabaseName, ComboDatabaseType, TextConnectionString, CommandAdd, CommandCancel});

    connect(CommandAdd, &QPushButton::clicked, this, &FormAddDatabase::CommandAddClick);
    connect(CommandCancel, &QPushButton::clicked, this, &QWidget::close);
}

void FormAddDatabase::showEntry(const DatabaseEntry& entry)
{
    TextDatabaseName->setText(entry.name);
    TextConnectionString->setText(entry.connection);
    ComboDatabaseType->setCurrentIndex(typeRow(entry.typeText));
}

DatabaseEntry FormAddDatabase::typedEntry() const
{
    // The type is stored as the combo's text, not its row.
    return {TextDatabaseName->text(), ComboDatabaseType->currentText(), TextConnectionString->text()};
}

void FormAddDatabase::CommandAddClick()
{
    // In edit mode the key may be gone, so the press goes through updateEntry rather than emitting
    // at once.
    if (m_edited)
        updateEntry(typedEntry());
    else
        Q_EMIT confirmed({std::nullopt, typedEntry()});
}

// An entry that is gone is added anew only when the user says so.
void FormAddDatabase::updateEntry(const DatabaseEntry& entry)
{
    // The key still points at an entry, so the owner updates that entry in place.
    if (m_edited->key) {
        Q_EMIT confirmed({m_edited->key, entry});
        return;
    }
    const Platform::Message question{
        u"The database \"%1\" is no longer in the list. Add what you entered as a new database?"_s.arg(
            m_edited->original.name),
        u"Parchwise Configurator"_s, Platform::Icon::None, Platform::Buttons::OkCancel};
    if (m_platform.showMessage(this, question) == Platform::Answer::Ok)
        Q_EMIT confirmed({std::nullopt, entry});
}

// Neither button is a default or a cancel button: Enter and Esc press nothing here.
void FormAddDatabase::keyPressEvent(QKeyEvent* event)
{
    // This skips QDialog's own handling, which would press the default button on Enter and reject
    // the dialog on Esc.
    QWidget::keyPressEvent(event);
}
