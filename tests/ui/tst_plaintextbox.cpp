/*
 * Tests PlainTextBox, an editor over a LogDocument, through keys, the mouse, the clipboard, the
 * scroll bar, Qt's accessibility interfaces and input method events. showDocument makes one
 * document and one box and keeps both in members; the box holds only a raw pointer to the
 * document, so the box is always released before its document. Tests compare the box's positions
 * with QString indices by passing them through unitsBefore, and read the rows as a screen reader
 * reads them through rows. Most tests build their text directly; others read a log from bytes so
 * that edits mix pieces of the log and of typed text, and append to a MemoryLogSource and take the
 * new text in, as a window that follows a file does.
 */
#include "logview/LogSource.h"
#include "ui/CommandLineBox.h"
#include "ui/PlainTextBox.h"
#include "ui/ProgramLook.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QThread>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

class PlainTextBoxTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LogDocument> m_document;
    // Declared after m_document, so it is destroyed first, while the document it points at still
    // exists.
    std::unique_ptr<PlainTextBox> m_box;

    PlainTextBox* showDocument(std::unique_ptr<LogDocument> document, QSize size);
    PlainTextBox* showBox(const QString& text, QSize size = {300, 200});
    PlainTextBox* showLog(const QByteArray& bytes, QSize size = {300, 200});
    // The whole document, from position 0 to its size.
    QString text() const { return m_document->text(0, m_document->size()); }
    // The caret in UTF-16 code units, so it can be compared with an index into a QString.
    qint64 caret() const { return m_document->unitsBefore(m_box->cursorPosition()); }
    QStringList rows() const;

private Q_SLOTS:
    void cleanup();
    void keysMoveOverLineBreaksAndEdit();
    void eachLineBreakEndsALine();
    void upAndDownKeepTheColumn();
    void selectionCopiesTheExactText();
    void typingAndPastingReplaceTheSelection();
    void mouseSelectsByClickDragAndDoubleClick();
    void viewFollowsTheCaret();
    void scrollBarReachesEveryPlace();
    void oneHugeLineStaysUsable();
    void longLinesWrapBetweenWords_data();
    void longLinesWrapBetweenWords();
    void aWordWiderThanTheBoxIsCutBetweenCharacters();
    void commandLineRowsEndOnlyAtSpaces_data();
    void commandLineRowsEndOnlyAtSpaces();
    void editingMatchesAQStringModel_data();
    void editingMatchesAQStringModel();
    void screenReadersReadTheTextThroughQAccessible();
    void screenReadersAreAnsweredFromWhatTheScanHasCounted();
    void textAppendedToTheLogIsShownAfterTheEdits();
    void aGrowingTextIsFollowedWhileItsEndIsInView();
    void aReadOnlyBoxSelectsAndCopiesButTakesNoEdits();
};

PlainTextBox* PlainTextBoxTest::showDocument(std::unique_ptr<LogDocument> document, QSize size)
{
    // The old box is released before its document is replaced, so it never points at a freed
    // document.
    m_box.reset();
    m_document = std::move(document);
    m_box = std::make_unique<PlainTextBox>();
    m_box->resize(size);
    // The box gets a raw pointer; m_document keeps ownership.
    m_box->setDocument(m_document.get());
    m_box->show();
    // Focus, so that QTest key events reach the box.
    m_box->setFocus();
    return m_box.get();
}

PlainTextBox* PlainTextBoxTest::showBox(const QString& text, QSize size)
{
    return showDocument(std::make_unique<LogDocument>(text), size);
}

// A log read from its bytes, so that edits leave pieces of the log and of typed text.
PlainTextBox* PlainTextBoxTest::showLog(const QByteArray& bytes, QSize size)
{
    return showDocument(
        std::make_unique<LogDocument>(std::make_shared<MemoryLogSource>(bytes), FileCodePage::host(), LogEnd::Final),
        size);
}

// The rows as a screen reader reads them, line by line.
QStringList PlainTextBoxTest::rows() const
{
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(m_box.get())->textInterface();
    QStringList rows;
    // Each step starts where the previous line ended. For "ab\ncd": offset 0 gives "ab\n" with end
    // 3, offset 3 gives "cd" with end 5, and the loop stops at the count of 5. Rows keep their
    // line breaks.
    for (int offset = 0, start = 0, end = 0; offset < reader->characterCount(); offset = end)
        rows.append(reader->textAtOffset(offset, QAccessible::LineBoundary, &start, &end));
    return rows;
}

void PlainTextBoxTest::cleanup()
{
    m_box.reset();
    m_document.reset();
}

void PlainTextBoxTest::keysMoveOverLineBreaksAndEdit()
{
    PlainTextBox* box = showLog("ab\r\ncd\r\nef"_ba);
    QTest::keyClick(box, Qt::Key_End);
    // End stops before the CR LF at 2; Right then steps over both units of the pair to 4.
    QCOMPARE(box->cursorPosition(), 2);
    QTest::keyClick(box, Qt::Key_Right);
    QCOMPARE(box->cursorPosition(), 4); // over the whole line break
    QTest::keyClick(box, Qt::Key_Left);
    QCOMPARE(box->cursorPosition(), 2);
    // Delete before a CR LF removes both units.
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(text(), u"abcd\r\nef"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(text(), u"ab\r\ncd\r\nef"_s); // the text's own line break
    QCOMPARE(box->cursorPosition(), 4);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(text(), u"abcd\r\nef"_s);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, u"gh"_s);
    QCOMPARE(text(), u"abcd\r\nefgh"_s);
    // Home goes to 6, the start of "efgh", and Backspace there removes the CR LF before it,
    // joining the lines.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(text(), u"abcdefgh"_s);
}

void PlainTextBoxTest::eachLineBreakEndsALine()
{
    PlainTextBox* box = showLog("one\rtwo\nthree\r\nfour"_ba);
    QCOMPARE(rows(), (QStringList{u"one\r"_s, u"two\n"_s, u"three\r\n"_s, u"four"_s}));
    // The rows start at 4, 8 and 15 ("one\r", "two\n", "three\r\n"). The fourth Down stays on the
    // last row, so Home gives 15 again.
    for (const int expected : {4, 8, 15, 19}) {
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(box->cursorPosition(), expected == 19 ? 15 : expected);
    }
}

void PlainTextBoxTest::upAndDownKeepTheColumn()
{
    PlainTextBox* box = showBox(u"abcdef\nab\nabcdef"_s);
    // Column 5 of "abcdef". Down into "ab" (units 7 to 9) is clamped to 9. The next Down returns
    // to column 5 of the third line, 10 + 5 = 15. Two Shift+Up presses go back to 5 and select
    // units 5 to 15.
    box->setCursorPosition(5);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->cursorPosition(), 9); // the short line's end
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->cursorPosition(), 15);
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(box->cursorPosition(), 5);
    QCOMPARE(box->selectedText(), u"f\nab\nabcde"_s);
}

void PlainTextBoxTest::selectionCopiesTheExactText()
{
    PlainTextBox* box = showLog("ab\r\ncd"_ba);
    // Three steps select "a", "b" and then the whole CR LF as one step: four units.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(box->selectedText(), u"ab\r\n"_s);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"ab\r\n"_s);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"ab\r\ncd"_s);
    QCOMPARE(text(), u"ab\r\ncd"_s);
}

void PlainTextBoxTest::typingAndPastingReplaceTheSelection()
{
    PlainTextBox* box = showBox(u"one two three"_s);
    box->setCursorPosition(4);
    // From 4, Ctrl+Shift+Right selects "two " up to 8, and the typed "2 " replaces it.
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClicks(box, u"2 "_s);
    QCOMPARE(text(), u"one 2 three"_s);
    QGuiApplication::clipboard()->setText(u"A\r\nB"_s);
    // Shift+Home selects "one 2 " and the paste replaces it; the caret ends after the pasted
    // text's 4 units.
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(), u"A\r\nBthree"_s);
    QCOMPARE(box->cursorPosition(), 4);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"A\r\nBthree"_s);
}

void PlainTextBoxTest::mouseSelectsByClickDragAndDoubleClick()
{
    PlainTextBox* box = showBox(u"hello world\nsecond line"_s);
    QWidget* view = box->viewport();
    const QFontMetrics metrics(box->font());
    // Four pixels plus one and a half row heights lands inside the second row; at x = 2 the click
    // puts the caret at 12, the start of "second line".
    const int secondRow = 4 + metrics.height() * 3 / 2;
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, secondRow));
    QCOMPARE(box->cursorPosition(), 12);

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(2, 6));
    // A move event built with the left button held and sent straight to the viewport drags the
    // selection to the end of "hello".
    QMouseEvent drag(QEvent::MouseMove, QPointF(4 + metrics.horizontalAdvance(u"hello"_s), 6),
                     view->mapToGlobal(QPointF()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drag);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(4 + metrics.horizontalAdvance(u"hello"_s), 6));
    QCOMPARE(box->selectedText(), u"hello"_s);

    // A double click inside "world" selects the whole word.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(4 + metrics.horizontalAdvance(u"hello wo"_s), 6));
    QCOMPARE(box->selectedText(), u"world"_s);
}

void PlainTextBoxTest::viewFollowsTheCaret()
{
    PlainTextBox* box = showBox(u"line\n"_s.repeated(1000));
    QScrollBar* bar = box->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // 1000 lines of 5 units make 5000 units; the scroll bar's maximum above 4500 shows that its
    // range is counted in text positions, not in pixels.
    QVERIFY(bar->maximum() > 4500);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(box, Qt::Key_PageUp);
    QVERIFY(bar->value() < bar->maximum());
    QVERIFY(box->characterRect(box->cursorPosition()).isValid());
    QTest::keyClick(box, Qt::Key_PageDown);
    // PageUp then PageDown brings the caret back to the end, 5000.
    QCOMPARE(box->cursorPosition(), 5000);
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(box->cursorPosition(), 0);
}

// The thumb dragged anywhere shows that place; dragged to the end, the last page.
void PlainTextBoxTest::scrollBarReachesEveryPlace()
{
    PlainTextBox* box = showBox(u"line %1\n"_s.repeated(2000).arg(7));
    QScrollBar* bar = box->verticalScrollBar();
    bar->setSliderPosition(bar->maximum() / 2);
    bar->triggerAction(QAbstractSlider::SliderMove);
    const qint64 shown = box->positionAt({4, 6});
    // The top-left position is the start of the line that holds the slider's value, so it lies at
    // most 6 units before half the maximum.
    QVERIFY(shown <= bar->maximum() / 2 && shown > bar->maximum() / 2 - 7);
    bar->setSliderPosition(bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderMove);
    QVERIFY(box->characterRect(m_document->size()).isValid());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(box->positionAt({4, 6}), 0);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A single step moves the view down one line: 7 units.
    QCOMPARE(box->positionAt({4, 6}), 7);
}

void PlainTextBoxTest::oneHugeLineStaysUsable()
{
    // One line of 3,000,000 units with no line break.
    PlainTextBox* box = showBox(u"word "_s.repeated(600000));
    QVERIFY(!box->grab().isNull());
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box->cursorPosition(), 3000000);
    QTest::keyClicks(box, u"end"_s);
    QVERIFY(text().endsWith(u"word end"_s));
    QVERIFY(!box->grab().isNull());
    QTest::keyClick(box, Qt::Key_PageUp);
    QTest::keyClick(box, Qt::Key_Up);
    // PageUp and Up move the caret back from the end even within a single line.
    QVERIFY(box->cursorPosition() < 3000000);
}

void PlainTextBoxTest::longLinesWrapBetweenWords_data()
{
    QTest::addColumn<int>("words");
    QTest::addRow("longer than a block used to be") << 400;
    QTest::addRow("longer than a section") << 5000;
}

// No row ends inside a word: not at the box's width, not where a long line is cut for layout.
void PlainTextBoxTest::longLinesWrapBetweenWords()
{
    QFETCH(int, words);
    QString line;
    for (int word = 0; word < words; ++word)
        line += u"word%1 "_s.arg(word * 7919 % 1000);
    showBox(u"first\r\n"_s + line + u"\r\nlast"_s, {260, 120});
    const QStringList shown = rows();
    // At least one row for every ten words, so the long line has really wrapped.
    QVERIFY(shown.size() > words / 10);
    // Row 0 is "first\r\n"; the last two rows are the end of the long line with its CR LF, and
    // "last". Every row between them must end at a space.
    for (qsizetype row = 1; row + 2 < shown.size(); ++row)
        QVERIFY2(shown[row].endsWith(u' '), qPrintable(shown[row]));
    // The rows joined give exactly the text, with no unit lost or repeated.
    QCOMPARE(shown.join(QString()), text());
}

// Where rows end only at spaces, as in the command line, a word wider than the box (a long path,
// a run of emoji) is cut where it fills a row, never inside a character, however many rows it
// takes; also at the text's very end, where the cut once read past the text (AddressSanitizer
// tells).
void PlainTextBoxTest::aWordWiderThanTheBoxIsCutBetweenCharacters()
{
    // One word with no space in it: "a", 60 emoji of two units each, then 3000 x's. It appears
    // twice, the second time at the very end of the text.
    const QString word = u"a"_s + u"\U0001F600"_s.repeated(60) + u"x"_s.repeated(3000);
    PlainTextBox* box = showBox(u"run "_s + word + u" --v=1 "_s + word, {120, 200});
    box->setWrapAtSpacesOnly(true);
    const QStringList shown = rows();
    QVERIFY(shown.size() > 6);
    for (const QString& row : shown)
        QVERIFY2(!row.front().isLowSurrogate() && !row.back().isHighSurrogate(), qPrintable(row));
    QCOMPARE(shown.join(QString()), text());
}

namespace {

// A face of this host that joins "f" and "i" into one glyph, where the host has one: a row's
// columns are counted in glyphs, which such a face makes fewer than its characters.
std::optional<QString> faceJoiningLetters()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        // Lays out "fi" in each family; a single run with a single glyph means the two letters
        // were joined.
        QTextLayout layout(u"fi"_s, QFont(family));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1)
            return family;
    }
    return std::nullopt;
}

} // namespace

void PlainTextBoxTest::commandLineRowsEndOnlyAtSpaces_data()
{
    QTest::addColumn<bool>("joining"); // the dialog font, or a face that joins letters
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("points"); // the dialog font's 7.5 points at 96, 120, 144 and 192 DPI
    for (const bool joining : {false, true}) {
        for (const int width : {160, 263, 391, 585, 877}) {
            for (const qreal points : {7.5, 9.375, 11.25, 15.0})
                QTest::addRow("%s, %d pixels, %g points", joining ? "joining face" : "dialog font", width, points)
                    << joining << width << points;
        }
    }
}

// The command line's rows end only at the spaces between its items, never after a "-" or a
// "/", in the program's font at every size and in a face that joins letters ("fi"); joined they
// give the line itself.
void PlainTextBoxTest::commandLineRowsEndOnlyAtSpaces()
{
    QFETCH(bool, joining);
    QFETCH(int, width);
    QFETCH(qreal, points);
    // Static, so the fonts are searched only once for all data rows.
    static const std::optional<QString> joiningFace = faceJoiningLetters();
    if (joining && !joiningFace)
        QSKIP("no face of this host joins letters");
    QFont font = DialogFont();
    if (joining)
        font.setFamily(*joiningFace);
    font.setPointSizeF(points);
    const QString line = u"\"C:\\Program Files\\Parchwise\\Parchwise.exe\" --i=\"C:\\src\\Shop.vbp|C:\\src\\"
                         u"Admin.vbg\" --o=\"C:\\Profiles\" --project=\"final\" --htmlhelpprog=\"C:/Progra~1/"
                         u"HTMLHe~1/hhc.exe\" --cs=1 --l=1 --c=0 --h=1 --displaydescriptions=1 --css=\"blue.css\" "
                         u"--gsp=1 --v=1 --hh=0 --txt=1 "_s;
    m_box.reset();
    // A CommandLineBox held in the PlainTextBox pointer, so rows() and cleanup treat it like the
    // other boxes; it is given no LogDocument.
    auto* box = new CommandLineBox;
    m_box.reset(box);
    box->setFont(font);
    box->resize(width, 400);
    box->setCommandLine(line);
    box->show();
    const QStringList shown = rows();
    QCOMPARE(shown.join(QString()), line);
    const QFontMetricsF metrics(font);
    qsizetype end = 0;
    // The last row is skipped. end counts the units up to the end of each row, and a row that does
    // not end at a space was cut inside an item.
    for (qsizetype row = 0; row + 1 < shown.size(); ++row) {
        end += shown[row].size();
        if (shown[row].endsWith(u' '))
            continue;
        // Only an item wider than the box is cut inside.
        const qsizetype start = line.lastIndexOf(u' ', end - 1) + 1;
        // The item runs from just after the last space before the cut to the next space; the line
        // ends with a space, so one is always found.
        const QString item = line.sliced(start, line.indexOf(u' ', end) - start);
        QVERIFY2(metrics.horizontalAdvance(item) > box->viewport()->width() - 8,
                 qPrintable(shown[row] + u'|' + shown[row + 1]));
    }
}

void PlainTextBoxTest::editingMatchesAQStringModel_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("longLines");
    QByteArray lines;
    for (int line = 0; line < 40; ++line)
        lines += "line " + QByteArray::number(line) + (line % 3 ? " caf\xc3\xa9\r\n" : " x\n");
    QTest::addRow("short lines, CR LF") << lines << false;
    QByteArray longLine = "start\r\n";
    for (int word = 0; word < 6000; ++word)
        longLine += "w\xc3\xa9rd" + QByteArray::number(word % 97) + (word % 11 ? " " : " \xf0\x9f\x98\x80 ");
    QTest::addRow("a line longer than a section") << longLine + "\r\nend" << true;
}

// Random typing, deleting, pasting, caret moves and selections, each checked against what a
// QString with a caret and an anchor gives for the same keys.
void PlainTextBoxTest::editingMatchesAQStringModel()
{
    QFETCH(QByteArray, log);
    QFETCH(bool, longLines);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The model counts columns in units, which matches the box only when every character has the
    // same width and no row wraps (the box is 3000 pixels wide), so Up and Down are tested only
    // then.
    const bool sameWidths = QFontInfo(fixed).fixedPitch() && !longLines;
    PlainTextBox* box = showLog(log, {3000, 300});
    box->setFont(fixed);
    QString model = QString::fromUtf8(log);
    qint64 cursor = 0;
    qint64 anchor = 0;
    qint64 goal = -1; // the column up and down keep, once they have been pressed
    const QString lineBreak = m_document->lineBreak();
    // Both CR and LF count as breaks, so a lone CR ends a line as it does in the box.
    const auto isBreak = [&](qint64 at) { return at < model.size() && (model[at] == u'\n' || model[at] == u'\r'); };
    const auto lineStart = [&](qint64 at) {
        while (at > 0 && !isBreak(at - 1))
            --at;
        return at;
    };
    const auto lineEnd = [&](qint64 at) {
        // A place between CR and LF counts as the end of the line before them: in "a\r\nb", 2
        // gives 1.
        if (at > 0 && at < model.size() && model[at - 1] == u'\r' && model[at] == u'\n')
            return at - 1;
        while (at < model.size() && !isBreak(at))
            ++at;
        return at;
    };
    const auto nextLine = [&](qint64 at) {
        at = lineEnd(at);
        // Past the line break: two units for CR LF, one for CR or LF alone.
        return at + (model.mid(at, 2) == u"\r\n"_s ? 2 : 1);
    };
    const auto right = [&](qint64 at) {
        if (at >= model.size())
            return at;
        // A CR LF pair or a surrogate pair is a single step.
        const bool pair = model.mid(at, 2) == u"\r\n"_s || model[at].isHighSurrogate();
        return at + (pair ? 2 : 1);
    };
    const auto left = [&](qint64 at) {
        if (at <= 0)
            return at;
        const bool pair = model.mid(at - 2, 2) == u"\r\n"_s || model[at - 1].isLowSurrogate();
        // The check at >= 2 keeps at = 1 to a one-unit step.
        return at - (pair && at >= 2 ? 2 : 1);
    };
    const auto replaceSelection = [&](const QString& with) {
        const qint64 start = std::min(cursor, anchor);
        model.replace(start, std::max(cursor, anchor) - start, with);
        // Both ends land after the inserted text, as they do after typing.
        cursor = anchor = start + with.size();
    };
    // A fixed seed, so every run makes the same 1500 steps.
    QRandomGenerator random(21);
    for (int step = 0; step < 1500; ++step) {
        const bool shift = random.bounded(3) == 0;
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        // Actions 13 and 14 (Down and Up) occur only when sameWidths holds.
        const int action = random.bounded(sameWidths ? 15 : 12);
        // Any key other than Up or Down drops the remembered column.
        if (action != 13 && action != 14)
            goal = -1;
        switch (action) {
        case 11: {
            // As a screen reader puts the caret anywhere, here where sections and pieces meet.
            qint64 unit = random.bounded(int(model.size() + 1));
            if (unit < model.size() && model[unit].isLowSurrogate())
                --unit;
            box->setCursorPosition(m_document->positionAtUnits(unit));
            cursor = anchor = unit;
            // continue skips the checks below, as the edits do; the next step's checks and the
            // periodic text check cover them.
            continue;
        }
        case 0:
        case 1:
            QTest::keyClick(box, Qt::Key_Right, mods);
            cursor = right(cursor);
            break;
        case 2:
        case 3:
            QTest::keyClick(box, Qt::Key_Left, mods);
            // From between a CR and its LF, Left goes to the CR; from anywhere else it takes one
            // step left.
            cursor = cursor > lineEnd(cursor) ? lineEnd(cursor) : left(cursor);
            break;
        case 4: {
            const QString typed = QStringList{u"x"_s, u"\u00e9"_s, u" "_s}[random.bounded(3)];
            // A key event that carries the text, so the box inserts that text rather than an "x".
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_X, typed, Qt::NoModifier);
            replaceSelection(typed);
            continue;
        }
        case 5:
            QTest::keyClick(box, Qt::Key_Backspace);
            // With no selection, Backspace removes the step before the caret; from inside a CR LF
            // it removes only the CR.
            if (cursor == anchor)
                anchor = cursor > lineEnd(cursor) ? lineEnd(cursor) : left(cursor);
            replaceSelection({});
            continue;
        case 6:
            QTest::keyClick(box, Qt::Key_Delete);
            if (cursor == anchor)
                anchor = right(cursor);
            replaceSelection({});
            continue;
        case 7: {
            const QString pasted =
                QStringList{u"a\r\nb"_s, u"\r\n"_s, u"\n"_s, u"\r"_s, u"pasted"_s}[random.bounded(5)];
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            replaceSelection(pasted);
            continue;
        }
        case 8:
            QTest::keyClick(box, Qt::Key_Return);
            // Return inserts the document's own line break, not a fixed one.
            replaceSelection(lineBreak);
            continue;
        case 9:
            QTest::keyClick(box, random.bounded(2) ? Qt::Key_End : Qt::Key_Home, mods | Qt::ControlModifier);
            // Which key was pressed is read from where the box put the caret: at 0 or at the end.
            cursor = box->cursorPosition() == 0 ? 0 : model.size();
            break;
        case 10:
            if (random.bounded(4) == 0) {
                QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
                replaceSelection({});
            } else {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                // Ctrl+A puts the anchor at the start and the cursor at the end.
                anchor = 0;
                cursor = model.size();
            }
            continue;
        case 12:
            if (random.bounded(2)) {
                QTest::keyClick(box, Qt::Key_Home, mods);
                // Home from between a CR and its LF goes to the start of that line.
                cursor = lineStart(std::min(cursor, lineEnd(cursor)));
            } else {
                QTest::keyClick(box, Qt::Key_End, mods);
                cursor = lineEnd(cursor);
            }
            break;
        default: {
            const bool down = action == 13;
            QTest::keyClick(box, down ? Qt::Key_Down : Qt::Key_Up, mods);
            // The column is taken on the first Up or Down and kept on the presses that follow.
            // Down on the last line goes to the end; Up on the first line goes to 0. Otherwise,
            // for Up, start - 1 is the previous line's last break unit, one more back for a CR LF.
            // In "ab\r\ncd" with the cursor at 5, start is 4, lineStart(2) is 0, and the cursor
            // becomes min(0 + 1, 2) = 1.
            const qint64 start = lineStart(std::min(cursor, lineEnd(cursor)));
            if (goal < 0)
                goal = std::min(cursor, lineEnd(cursor)) - start;
            const qint64 column = goal;
            if (down && lineEnd(cursor) == model.size())
                cursor = model.size();
            else if (!down && start == 0)
                cursor = 0;
            else {
                const qint64 target =
                    down ? nextLine(cursor) : lineStart(start - 1 - (model.mid(start - 2, 2) == u"\r\n"_s));
                cursor = std::min(target + column, lineEnd(target));
            }
            break;
        }
        }
        // Without Shift the selection collapses onto the cursor.
        if (!shift)
            anchor = cursor;
        // Caret and anchor are checked after every move, the whole text every 25 steps and at the
        // end.
        QCOMPARE(caret(), cursor);
        QCOMPARE(m_document->unitsBefore(box->anchorPosition()), anchor);
        if (step % 25 == 0)
            QCOMPARE(text(), model);
    }
    QCOMPARE(text(), model);
}

// A screen reader reads the text, the caret and the selection through Qt's text interface.
void PlainTextBoxTest::screenReadersReadTheTextThroughQAccessible()
{
    PlainTextBox* box = showLog("first line\r\ncaf\xc3\xa9 \xf0\x9f\x98\x80 two\nthird"_ba);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().multiLine && accessible->state().editable);
    QAccessibleTextInterface* reader = accessible->textInterface();
    const QString expected = u"first line\r\ncaf\u00e9 \U0001F600 two\nthird"_s;
    // The count is in UTF-16 units: 12 for the first line, 5 for "café ", 2 for the emoji, 5 for "
    // two\n" and 5 for "third", 29 in all.
    QCOMPARE(reader->characterCount(), expected.size());
    QCOMPARE(reader->text(0, reader->characterCount()), expected);
    QCOMPARE(reader->text(12, 16), u"caf\u00e9"_s);
    int start = 0;
    int end = 0;
    QCOMPARE(reader->textAtOffset(13, QAccessible::LineBoundary, &start, &end), u"caf\u00e9 \U0001F600 two\n"_s);
    // The line spans 12 to 24 and keeps its LF.
    QCOMPARE(std::pair(start, end), std::pair(12, 24));
    QCOMPARE(reader->textAtOffset(13, QAccessible::WordBoundary, &start, &end), u"caf\u00e9"_s);
    // Offset 17 is the emoji's high surrogate, and the character returned is both units.
    QCOMPARE(reader->textAtOffset(17, QAccessible::CharBoundary, &start, &end), u"\U0001F600"_s);
    QCOMPARE(reader->textAfterOffset(13, QAccessible::LineBoundary, &start, &end), u"third"_s);
    QCOMPARE(reader->textBeforeOffset(13, QAccessible::LineBoundary, &start, &end), u"first line\r\n"_s);

    reader->setSelection(0, 12, 16);
    QCOMPARE(box->selectedText(), u"caf\u00e9"_s);
    QCOMPARE(reader->selectionCount(), 1);
    reader->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(12, 16));
    // Unit 19 is just after the emoji; moving the caret there drops the selection.
    reader->setCursorPosition(19);
    QCOMPARE(reader->cursorPosition(), 19);
    QCOMPARE(box->selectedText(), QString());
    QVERIFY(reader->characterRect(19).isValid());
    QCOMPARE(reader->offsetAtPoint(reader->characterRect(12).center()), 12);

    QAccessibleEditableTextInterface* editor = accessible->editableTextInterface();
    QVERIFY(editor);
    // Units 12 to 16, "café", are replaced through the editable interface just as typed text would
    // be.
    editor->replaceText(12, 16, u"tea"_s);
    QCOMPARE(reader->text(0, reader->characterCount()), u"first line\r\ntea \U0001F600 two\nthird"_s);
}

namespace {

// A log in memory that counts what the window's own thread reads of it.
class CountedLogSource : public MemoryLogSource
{
public:
    using MemoryLogSource::MemoryLogSource;

    std::optional<QByteArray> read(qint64 offset, qint64 length) const override
    {
        // Only reads made on the application's thread are counted; reads from other threads pass
        // through uncounted.
        if (QThread::currentThread() == qApp->thread())
            m_readHere += length;
        return MemoryLogSource::read(offset, length);
    }

    // Atomic, since read may run on more than one thread.
    mutable std::atomic<qint64> m_readHere = 0;
};

} // namespace

// A screen reader's questions are answered from the text as far as the scan has counted its
// code units: none of them makes the window count the rest of a large log. The text grows as
// the scan goes on, and each stretch it gains is told as inserted.
void PlainTextBoxTest::screenReadersAreAnsweredFromWhatTheScanHasCounted()
{
    const QByteArray line = "caf\xc3\xa9 \xf0\x9f\x98\x80 a line of the log\r\n";
    // About 24 MiB of whole lines, so the scan cannot count all of it before the questions below.
    const QByteArray bytes = line.repeated((24 << 20) / line.size());
    const QString text = QString::fromUtf8(bytes);
    auto source = std::make_shared<CountedLogSource>(bytes);
    m_document = std::make_unique<LogDocument>(source, FileCodePage::host(), LogEnd::Final);
    QSignalSpy counted(m_document.get(), &LogDocument::counted);
    m_box = std::make_unique<PlainTextBox>();
    m_box->resize(300, 200);
    m_box->setDocument(m_document.get()); // not shown: the scan's reports wait
    m_box->setCursorPosition(m_document->size());

    // Reads made during setup are not counted against the questions.
    source->m_readHere = 0;
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(m_box.get())->textInterface();
    // The reader reports only the units counted so far, which must be fewer than the whole text.
    const int known = reader->characterCount();
    QVERIFY(known < text.size());
    QVERIFY(reader->cursorPosition() <= known);
    int start = 0;
    int end = 0;
    reader->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    reader->textAtOffset(known, QAccessible::WordBoundary, &start, &end);
    reader->setSelection(0, 0, known);
    QCOMPARE(reader->text(0, std::min(known, 100)), text.left(std::min(known, 100)));
    // The questions may read less than 4 MiB on the window's thread out of a 24 MiB log.
    QVERIFY2(source->m_readHere < 4 << 20, qPrintable(QString::number(source->m_readHere)));

    QTRY_VERIFY_WITH_TIMEOUT(m_document->isScanned(), 30000);
    QCOMPARE(reader->characterCount(), text.size());
    qint64 told = known;
    // Each counted signal carries a stretch's start and end. Each stretch must start where the
    // previous one ended, beginning at known and ending at the full length: no gap and no overlap.
    for (const QList<QVariant>& stretch : counted) {
        QCOMPARE(m_document->unitsBefore(stretch[0].toLongLong()), told);
        told = m_document->unitsBefore(stretch[1].toLongLong());
    }
    QCOMPARE(told, text.size());
    reader->setCursorPosition(text.size() - 3);
    // Near the end, the last line is read back whole, with its CR LF.
    QCOMPARE(reader->textAtOffset(text.size() - 3, QAccessible::LineBoundary, &start, &end), QString::fromUtf8(line));
}

// As a window that follows a growing file takes in what was appended: the caret and what was
// typed stay; the new text comes at the end.
void PlainTextBoxTest::textAppendedToTheLogIsShownAfterTheEdits()
{
    auto source = std::make_shared<MemoryLogSource>("first line\r\n"_ba);
    showDocument(std::make_unique<LogDocument>(source, FileCodePage::host(), LogEnd::Final), {300, 200});
    // The caret goes after "first ", so the typed text gives "first typed line" and leaves the
    // caret at 12.
    m_box->setCursorPosition(6);
    QTest::keyClicks(m_box.get(), u"typed "_s);
    source->append("second line\r\n");
    QVERIFY(m_document->takeInAppended());
    QCOMPARE(text(), u"first typed line\r\nsecond line\r\n"_s);
    QCOMPARE(caret(), 12);
    QTest::keyClick(m_box.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(caret(), text().size());
    QCOMPARE(rows(), (QStringList{u"first typed line\r\n"_s, u"second line\r\n"_s}));
}

// As a terminal follows a program's output: a caret at the end stays at the end, and a view
// that shows the end scrolls on with it; a view scrolled back stays where the user put it.
void PlainTextBoxTest::aGrowingTextIsFollowedWhileItsEndIsInView()
{
    auto source = std::make_shared<MemoryLogSource>("line 0\n"_ba);
    PlainTextBox* box =
        showDocument(std::make_unique<LogDocument>(source, FileCodePage::host(), LogEnd::Final), {300, 100});
    // Appends 30 lines to the source and makes the document take them in.
    const auto grow = [&](int from) {
        for (int line = from; line < from + 30; ++line)
            source->append(u"line %1\n"_s.arg(line).toLatin1());
        QVERIFY(m_document->takeInAppended());
    };
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    grow(1);
    // A caret at the end moves on to the new end, which stays in view.
    QCOMPARE(box->cursorPosition(), m_document->size());
    QVERIFY(!box->characterRect(m_document->size()).isEmpty());

    box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum); // read back; the caret stays
    // An empty rectangle is this test's sign that a place is outside the view.
    QVERIFY(box->characterRect(m_document->size()).isEmpty());
    grow(31);
    QCOMPARE(box->cursorPosition(), m_document->size());
    // The view stays at the top, although the caret followed the new end.
    QVERIFY(!box->characterRect(0).isEmpty());
    QVERIFY(box->characterRect(m_document->size()).isEmpty());

    box->setCursorPosition(0); // the caret at the start, the view back at the end
    box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    grow(61);
    QCOMPARE(box->cursorPosition(), 0);
    // The caret stays at the start, while the view, which showed the end, scrolls on with the new
    // text.
    QVERIFY(!box->characterRect(m_document->size()).isEmpty());
}

// A read-only box, as output is shown: every way of editing leaves the text as it is.
void PlainTextBoxTest::aReadOnlyBoxSelectsAndCopiesButTakesNoEdits()
{
    PlainTextBox* box = showLog("one\ntwo"_ba);
    box->setReadOnly(true);
    QApplication::clipboard()->setText(u"pasted"_s);
    // Every way of editing is tried in turn: typing, Return, Backspace, Delete, paste, an input
    // method commit, cut, and a replace through accessibility.
    QTest::keyClicks(box, u"typed"_s);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete})
        QTest::keyClick(box, key);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QInputMethodEvent composed;
    composed.setCommitString(u"composed"_s);
    QApplication::sendEvent(box, &composed);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    accessible->editableTextInterface()->replaceText(0, 3, u"six"_s);
    QCOMPARE(text(), u"one\ntwo"_s);
    // Cut in a read-only box copies nothing, so the clipboard still holds "pasted".
    QCOMPARE(QApplication::clipboard()->text(), u"pasted"_s);

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"one\ntwo"_s);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(!accessible->state().editable);
    // Input methods are told the box is read-only and not enabled, so they compose nothing into
    // it.
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImReadOnly);
    QApplication::sendEvent(box, &query);
    QVERIFY(query.value(Qt::ImReadOnly).toBool());
    QVERIFY(!query.value(Qt::ImEnabled).toBool());
}

QTEST_MAIN(PlainTextBoxTest)
#include "tst_plaintextbox.moc"
