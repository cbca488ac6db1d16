/*
 * Tests BlockText, which splits a text into blocks at its line breaks and cuts long lines, and
 * BlockTextEdit, the widget that shows and edits such a text. The first tests build BlockText
 * alone and compare every block's start and end, also after random edits and when indexing is
 * called off. The rest show one box through showBox, drive it with QTest key and mouse events, and
 * check the caret, the selection, the text, the clipboard and the scroll bar.
 */
#include "ui/BlockTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

using Blocks = QList<QPair<qsizetype, qsizetype>>; // start and end of each block

class BlockTextEditTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BlockTextEdit> m_box;

    BlockTextEdit* showBox(const QString& text);
    static Blocks blocksOf(const BlockText& text);

private Q_SLOTS:
    void cleanup() { m_box.reset(); }
    void blocksFollowLinesAndCutLongOnes_data();
    void blocksFollowLinesAndCutLongOnes();
    void editingKeepsTheIndexAFreshOneWouldHave();
    void indexingStopsWhenAsked();
    void keysMoveOverLineBreaksAndEdit();
    void upAndDownKeepTheColumn();
    void selectionCopiesTheExactText();
    void typingAndPastingReplaceTheSelection();
    void mouseSelectsByClickDragAndDoubleClick();
    void viewFollowsTheCaret();
    void oneHugeLineStaysUsable();
};

// Shows the text in a focused 300 by 200 box so QTest key clicks reach it; assigning m_box
// destroys any box from an earlier call, and cleanup destroys this one after each test.
BlockTextEdit* BlockTextEditTest::showBox(const QString& text)
{
    m_box = std::make_unique<BlockTextEdit>();
    m_box->resize(300, 200);
    m_box->setText(BlockText(text));
    m_box->show();
    m_box->setFocus();
    return m_box.get();
}

// Lists each block's start and end in block order, the form that both the data rows and the edit
// test compare.
Blocks BlockTextEditTest::blocksOf(const BlockText& text)
{
    Blocks blocks;
    for (qsizetype block = 0; block < text.blockCount(); ++block)
        blocks.append({text.blockStart(block), text.blockEnd(block)});
    return blocks;
}

void BlockTextEditTest::blocksFollowLinesAndCutLongOnes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Blocks>("blocks");

    // An empty text still has one empty block.
    QTest::addRow("empty") << QString() << Blocks{{0, 0}};
    // CR LF is one line break that belongs to neither block: the second block starts at 3, past
    // both characters.
    QTest::addRow("CR LF") << u"a\r\nb"_s << Blocks{{0, 1}, {3, 4}};
    QTest::addRow("LF, and an empty last line") << u"a\nb\n"_s << Blocks{{0, 1}, {2, 3}, {4, 4}};
    // Only CR LF and LF end a line, so one block spans all three characters.
    QTest::addRow("a lone CR stays in its line") << u"a\rb"_s << Blocks{{0, 3}};
    QTest::addRow("empty lines") << u"\r\n\r\n"_s << Blocks{{0, 0}, {2, 2}, {4, 4}};
    // Lines longer than 1024 are cut every 1024 characters: 2500 gives 1024, 1024 and a last 452.
    QTest::addRow("long line") << QString(2500, u'x') << Blocks{{0, 1024}, {1024, 2048}, {2048, 2500}};
    // A cut at 1024 would split the emoji's surrogate pair at 1023 and 1024, so the block ends at
    // 1023 and the next runs to 1023 + 2 + 10 = 1035.
    QTest::addRow("cut before a surrogate pair")
        << QString(1023, u'x') + u"\U0001F600"_s + QString(10, u'x') << Blocks{{0, 1023}, {1023, 1035}};
    // A line of exactly 1024 gets no extra empty block before its break; the y block starts at
    // 1026.
    QTest::addRow("exactly as long as a block") << QString(1024, u'x') + u"\r\ny"_s << Blocks{{0, 1024}, {1026, 1027}};
}

void BlockTextEditTest::blocksFollowLinesAndCutLongOnes()
{
    QFETCH(QString, text);
    QFETCH(Blocks, blocks);
    QCOMPARE(blocksOf(BlockText(text)), blocks);
}

void BlockTextEditTest::editingKeepsTheIndexAFreshOneWouldHave()
{
    // The empty piece turns an edit into a plain deletion; the 1500-character run makes new cut
    // lines.
    const QStringList pieces{u"\r\n"_s, u"\n"_s, u"\r"_s, u"word "_s, QString(1500, u'y'), u"\U0001F600"_s, {}};
    QString start;
    // Every seventh line carries 2100 x, so the starting text already holds lines cut into several
    // blocks.
    for (int line = 0; line < 40; ++line)
        start += u"line %1 "_s.arg(line) + (line % 7 == 0 ? QString(2100, u'x') : QString()) + u"\r\n"_s;
    BlockText text(start);
    QRandomGenerator random(42);
    // Seed 42 makes the 300 edits repeat on every run; since from is any position, an edit can
    // fall between CR and LF or inside a surrogate pair.
    for (int edit = 0; edit < 300; ++edit) {
        const qsizetype from = random.bounded(int(text.size() + 1));
        const qsizetype to = std::min(text.size(), from + random.bounded(400));
        const QString with = pieces.at(random.bounded(int(pieces.size())));
        QString expected = text.text();
        expected.replace(from, to - from, with);
        text.replace(from, to, with);
        QCOMPARE(text.text(), expected);
        // The blocks after each edit must equal those of a BlockText built anew from the expected
        // text.
        QCOMPARE(blocksOf(text), blocksOf(BlockText(expected)));
    }
}

void BlockTextEditTest::indexingStopsWhenAsked()
{
    const QString text = u"line\n"_s.repeated(200000);
    // index gives no text once its callback asks to stop; a callback returning false lets it
    // finish, and 200000 LF-ended lines give 200001 blocks, the last one empty.
    QVERIFY(!BlockText::index(text, [] { return true; }));
    const std::optional<BlockText> indexed = BlockText::index(text, [] { return false; });
    QVERIFY(indexed);
    QCOMPARE(indexed->blockCount(), 200001);
}

void BlockTextEditTest::keysMoveOverLineBreaksAndEdit()
{
    BlockTextEdit* box = showBox(u"ab\r\ncd\r\nef"_s);
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(box->cursorPosition(), 2);
    QTest::keyClick(box, Qt::Key_Right);
    QCOMPARE(box->cursorPosition(), 4); // over the whole line break
    QTest::keyClick(box, Qt::Key_Left);
    QCOMPARE(box->cursorPosition(), 2);
    // Delete at 2 removes the whole CR LF, joining the first two lines.
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->toPlainText(), u"abcd\r\nef"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->toPlainText(), u"ab\r\ncd\r\nef"_s); // the text's own line break
    QCOMPARE(box->cursorPosition(), 4);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->toPlainText(), u"abcd\r\nef"_s);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, u"gh"_s);
    QCOMPARE(box->toPlainText(), u"abcd\r\nefgh"_s);
    QTest::keyClick(box, Qt::Key_Home);
    // Backspace at a line's start removes the line break before it.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->toPlainText(), u"abcdefgh"_s);
}

void BlockTextEditTest::upAndDownKeepTheColumn()
{
    BlockTextEdit* box = showBox(u"abcdef\nab\nabcdef"_s);
    box->setCursorPosition(5);
    // From column 5, Down lands on the short line's end at 9; the next Down goes back to column 5
    // at 15, not column 2.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->cursorPosition(), 9); // the short line's end
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->cursorPosition(), 15);
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(box->cursorPosition(), 5);
    // Selecting up from 15 to 5 covers positions 5 to 15, with both LFs inside.
    QCOMPARE(box->selectedText(), u"f\nab\nabcde"_s);
}

void BlockTextEditTest::selectionCopiesTheExactText()
{
    BlockTextEdit* box = showBox(u"ab\r\ncd"_s);
    // Three Shift+Right steps pass a, b and then the CR LF as a single step.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(box->selectedText(), u"ab\r\n"_s);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"ab\r\n"_s);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"ab\r\ncd"_s);
    QCOMPARE(box->toPlainText(), u"ab\r\ncd"_s);
}

void BlockTextEditTest::typingAndPastingReplaceTheSelection()
{
    BlockTextEdit* box = showBox(u"one two three"_s);
    box->setCursorPosition(4);
    // Ctrl+Shift+Right from 4 selects two and the space up to the next word, which the typed text
    // replaces.
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClicks(box, u"2 "_s);
    QCOMPARE(box->toPlainText(), u"one 2 three"_s);
    QGuiApplication::clipboard()->setText(u"A\r\nB"_s);
    // Shift+Home selects from 6 back to 0, so the paste replaces one 2 and the space, leaving the
    // caret after the pasted text at 4.
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->toPlainText(), u"A\r\nBthree"_s);
    QCOMPARE(box->cursorPosition(), 4);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->toPlainText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"A\r\nBthree"_s);
}

void BlockTextEditTest::mouseSelectsByClickDragAndDoubleClick()
{
    BlockTextEdit* box = showBox(u"hello world\nsecond line"_s);
    QWidget* view = box->viewport();
    const QFontMetrics metrics(box->font());
    // One and a half row heights below 4 pixels falls inside the second row; a click there near
    // the left edge gives 12, just past hello world and its LF.
    const int secondRow = 4 + metrics.height() * 3 / 2;
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, secondRow));
    QCOMPARE(box->cursorPosition(), 12);

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(2, 6));
    // The move event lists the left button as held, so the box treats it as a drag from the press
    // to the end of hello.
    QMouseEvent drag(QEvent::MouseMove, QPointF(4 + metrics.horizontalAdvance(u"hello"_s), 6),
                     view->mapToGlobal(QPointF()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drag);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(4 + metrics.horizontalAdvance(u"hello"_s), 6));
    QCOMPARE(box->selectedText(), u"hello"_s);

    // A double click inside world selects the whole word.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(4 + metrics.horizontalAdvance(u"hello wo"_s), 6));
    QCOMPARE(box->selectedText(), u"world"_s);
}

void BlockTextEditTest::viewFollowsTheCaret()
{
    // 1000 lines plus the empty last one are far more than 200 pixels show, so the bar has room to
    // move.
    BlockTextEdit* box = showBox(u"line\n"_s.repeated(1000));
    QScrollBar* bar = box->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QVERIFY(bar->maximum() > 900);
    // Ctrl+End must scroll to the bar's maximum to keep the caret in view.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(box, Qt::Key_PageUp);
    QVERIFY(bar->value() < bar->maximum());
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(box->cursorPosition(), 0);
}

void BlockTextEditTest::oneHugeLineStaysUsable()
{
    // 600000 copies of word and a space make one line of 3000000 characters with no break, held as
    // cut blocks; grabbing paints it before and after typing at its end.
    BlockTextEdit* box = showBox(u"word "_s.repeated(600000));
    QVERIFY(!box->grab().isNull());
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box->cursorPosition(), 3000000);
    QTest::keyClicks(box, u"end"_s);
    QVERIFY(box->toPlainText().endsWith(u"word end"_s));
    QVERIFY(!box->grab().isNull());
}

QTEST_MAIN(BlockTextEditTest)
#include "tst_blocktextedit.moc"
