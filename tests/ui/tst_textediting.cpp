/*
 * Drives TextEditing through one edit command per table row on a LogDocument. It checks the text
 * afterwards, where the anchor and caret end, what the clipboard holds and what the command
 * returns. Each row starts from a fresh document, a caret placed over the given anchor and cursor,
 * and a clipboard holding "clip". Offsets count UTF-16 units, so a CR LF or a character outside
 * the basic plane spans two.
 */
#include "logview/LogDocument.h"
#include "ui/AccessibleNews.h"
#include "ui/TextEditing.h"
#include "ui/TextRows.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace Qt::StringLiterals;

// These are the commands a row can run; the test's lambda maps each onto an editing call, and Cut
// is its default branch.
enum class Command { Type, Backspace, Delete, WordBackspace, WordDelete, Paste, Cut };
// Registering the enum as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(Command)

class TextEditingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsReplaceTheSelectionAndLeaveTheCaretAfter_data();
    void editsReplaceTheSelectionAndLeaveTheCaretAfter();
};

void TextEditingTest::editsReplaceTheSelectionAndLeaveTheCaretAfter_data()
{
    QTest::addColumn<QString>("text");
    // The qint64 columns take literals with the LL suffix, because a row's value must match its
    // column's type exactly.
    QTest::addColumn<qint64>("anchor");
    QTest::addColumn<qint64>("cursor");
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<qint64>("endAnchor");
    QTest::addColumn<qint64>("endCursor");
    QTest::addColumn<QString>("clipboard"); // "clip" before

    using enum Command;
    QTest::addRow("typing replaces the selection")
        << u"one two three"_s << 4LL << 7LL << Type << false << u"one six three"_s << 7LL << 7LL << u"clip"_s;
    QTest::addRow("typing at the caret") << u"ab"_s << 1LL << 1LL << Type << false << u"asixb"_s << 4LL << 4LL
                                         << u"clip"_s;
    // The caret at 4 sits after the LF; one backspace removes both units of the CR LF and leaves
    // the caret at 2.
    QTest::addRow("backspace takes a CR LF whole")
        << u"ab\r\ncd"_s << 4LL << 4LL << Backspace << false << u"abcd"_s << 2LL << 2LL << u"clip"_s;
    // The emoji fills units 1 and 2, so one delete at 1 removes both units and the caret stays at
    // 1.
    QTest::addRow("delete takes a character of two units")
        << u"a\U0001F600b"_s << 1LL << 1LL << Delete << false << u"ab"_s << 1LL << 1LL << u"clip"_s;
    QTest::addRow("backspace at the start takes nothing")
        << u"ab"_s << 0LL << 0LL << Backspace << false << u"ab"_s << 0LL << 0LL << u"clip"_s;
    QTest::addRow("delete at the end takes nothing")
        << u"ab"_s << 2LL << 2LL << Delete << false << u"ab"_s << 2LL << 2LL << u"clip"_s;
    QTest::addRow("backspace takes the selection only")
        << u"abcdef"_s << 4LL << 1LL << Backspace << false << u"aef"_s << 1LL << 1LL << u"clip"_s;
    QTest::addRow("a word back") << u"one two"_s << 7LL << 7LL << WordBackspace << false << u"one "_s << 4LL << 4LL
                                 << u"clip"_s;
    QTest::addRow("a word on") << u"one two"_s << 0LL << 0LL << WordDelete << false << u"two"_s << 0LL << 0LL
                               << u"clip"_s;
    // Anchor 1 and cursor 0 select "a", which "clip" replaces, leaving the caret after the four
    // pasted units at 4.
    QTest::addRow("paste replaces the selection")
        << u"abc"_s << 1LL << 0LL << Paste << false << u"clipbc"_s << 4LL << 4LL << u"clip"_s;
    // The selection from 1 to 5 is the four units "\r\nbc", and all of them move to the clipboard.
    QTest::addRow("cut takes the selection to the clipboard")
        << u"a\r\nbc"_s << 1LL << 5LL << Cut << false << u"a"_s << 1LL << 1LL << u"\r\nbc"_s;
    QTest::addRow("cut without a selection keeps the clipboard")
        << u"abc"_s << 1LL << 1LL << Cut << false << u"abc"_s << 1LL << 1LL << u"clip"_s;
    QTest::addRow("read-only: no typing")
        << u"abc"_s << 0LL << 2LL << Type << true << u"abc"_s << 0LL << 2LL << u"clip"_s;
    QTest::addRow("read-only: no deleting, and the caret stays")
        << u"abc"_s << 2LL << 2LL << Backspace << true << u"abc"_s << 2LL << 2LL << u"clip"_s;
    QTest::addRow("read-only: no pasting")
        << u"abc"_s << 1LL << 1LL << Paste << true << u"abc"_s << 1LL << 1LL << u"clip"_s;
    QTest::addRow("read-only: no cutting")
        << u"abc"_s << 0LL << 3LL << Cut << true << u"abc"_s << 0LL << 3LL << u"clip"_s;
}

void TextEditingTest::editsReplaceTheSelectionAndLeaveTheCaretAfter()
{
    QFETCH(QString, text);
    QFETCH(qint64, anchor);
    QFETCH(qint64, cursor);
    QFETCH(Command, command);
    QFETCH(bool, readOnly);
    QFETCH(QString, edited);
    // The clipboard is set before each row, so a paste has known text and a cut that takes nothing
    // can be told apart from one that did.
    QApplication::clipboard()->setText(u"clip"_s);
    LogDocument document(text);
    // The rows get a width and the document before use, since deleteFromCaret takes them to work
    // out where a caret move lands.
    TextRows rows(nullptr);
    rows.setWidth(1000);
    rows.setDocument(document);
    CaretModel caret;
    caret.place(anchor, cursor, document.size());
    QObject box;
    AccessibleNews news(&box);
    news.setDocument(document);
    TextEditing editing(caret, news);
    editing.setDocument(document);
    editing.setReadOnly(readOnly);

    const auto run = [&] {
        switch (command) {
        case Command::Type:
            return editing.insert(u"six"_s);
        case Command::Backspace:
            return editing.deleteFromCaret(rows, CaretMove::PreviousChar);
        case Command::Delete:
            return editing.deleteFromCaret(rows, CaretMove::NextChar);
        case Command::WordBackspace:
            return editing.deleteFromCaret(rows, CaretMove::PreviousWord);
        case Command::WordDelete:
            return editing.deleteFromCaret(rows, CaretMove::NextWord);
        case Command::Paste:
            return editing.paste();
        default:
            return editing.cut();
        }
    };
    // The result is expected to be true whenever the box is writable, even when the command
    // removes or cuts nothing, and false when it is read-only.
    QCOMPARE(run(), !readOnly);
    QCOMPARE(document.text(0, document.size()), edited);
    // QTEST reads the expected values from the named columns, so these three columns need no
    // QFETCH.
    QTEST(caret.anchor(), "endAnchor");
    QTEST(caret.cursor(), "endCursor");
    QTEST(QApplication::clipboard()->text(), "clipboard");
}

QTEST_MAIN(TextEditingTest)
#include "tst_textediting.moc"
