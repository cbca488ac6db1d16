/*
 * Tests the Find dialog against a PlainTextBox showing a LogDocument read from memory. open builds
 * the document, then the box, then a frmFind tied to the box, and shows it; cleanup tears them
 * down in reverse. Searches are started with Find Next or findAgain, and the tests wait for the
 * box's searchFinished signal before reading the selection, which is turned into character units
 * through the document. Other tests check the marking of further matches by grabbing the
 * viewport's pixels, the offering of the selection as search text, and the dialog's captions and
 * layout.
 */
#include "logview/LogSource.h"
#include "ui/PlainTextBox.h"
#include "ui/ProgramLook.h"
#include "ui/frmFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class FindTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LogDocument> m_document;
    // The box shows m_document, so it must be destroyed before the document.
    std::unique_ptr<PlainTextBox> m_box;
    // Holds a pointer to m_box, so it is reset before the box in open and cleanup.
    std::unique_ptr<frmFind> m_find;

    void open(const QByteArray& log);
    template <typename Widget = QWidget> Widget* control(const QString& name) const
    {
        auto* widget = m_find->findChild<Widget*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QString status() const { return control<QLabel>(u"lblFindStatus"_s)->text(); }
    // Start and end of the box's selection counted in characters of the document, so "café" counts
    // 4 even though é takes two bytes.
    QPair<qint64, qint64> selection() const
    {
        return {m_document->unitsBefore(m_box->selectionStart()), m_document->unitsBefore(m_box->selectionEnd())};
    }
    void findNext();

private Q_SLOTS:
    void initTestCase() { ApplyProgramLook(); }
    void cleanup();
    void findNextFindsAndSelects_data();
    void findNextFindsAndSelects();
    void findAgainGoesOnFromTheMatch();
    void theSelectionIsOfferedToLookFor();
    void findsWhileTheLogIsStillScanned();
    void matchesInViewAreMarkedUntilEscapeOrAnEmptyFind();
    void whatWasFoundStaysVisibleWhileFindHasTheFocus();
    void dialogIsLaidOutAsNotepadHasIt();
};

void FindTest::open(const QByteArray& log)
{
    m_find.reset();
    m_box.reset();
    // The log is final, so the whole text is there once it has been scanned.
    m_document =
        std::make_unique<LogDocument>(std::make_shared<MemoryLogSource>(log), FileCodePage::host(), LogEnd::Final);
    m_box = std::make_unique<PlainTextBox>();
    m_box->resize(300, 200);
    m_box->setDocument(m_document.get());
    m_box->show();
    m_find = std::make_unique<frmFind>(m_box.get(), nullptr);
    m_find->showForSelection();
}

// Find Next, then wait until the search has answered.
void FindTest::findNext()
{
    // The spy is created before the click so that a result signalled while waiting is counted.
    QSignalSpy finished(m_box.get(), &PlainTextBox::searchFinished);
    QTest::mouseClick(control<QPushButton>(u"cmdFindNext"_s), Qt::LeftButton);
    // A status already set means the click answered on its own, as for a pattern Find cannot use;
    // an empty one means the search may still be running.
    if (status().isEmpty())
        QVERIFY(finished.wait(10000));
}

void FindTest::cleanup()
{
    m_find.reset();
    m_box.reset();
    m_document.reset();
}

using Selection = QPair<qint64, qint64>;

void FindTest::findNextFindsAndSelects_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<qint64>("caret");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<bool>("up");
    // Selection is a start and end in characters.
    QTest::addColumn<Selection>("selected"); // the caret where it was when nothing is found
    QTest::addColumn<QString>("status");

    // Character positions: "One" 0, "two" 4, "one" 8, "café" 13 to 17, "42" 18 to 20, "7" 25,
    // "last line" 28 to 37.
    const QByteArray log = "One two one\r\ncaf\xc3\xa9 42 and 7\r\nlast line"_ba;
    QTest::addRow("down from the caret") << log << 1LL << u"one"_s << false << false << false << Selection{8, 11}
                                         << QString();
    // A match starting at the caret counts when searching down.
    QTest::addRow("down, the match at the caret")
        << log << 0LL << u"one"_s << false << false << false << Selection{0, 3} << QString();
    // With case matched, "One" at 0 is skipped and "one" at 8 is found.
    QTest::addRow("match case") << log << 0LL << u"one"_s << true << false << false << Selection{8, 11} << QString();
    QTest::addRow("up from the caret") << log << 40LL << u"ONE"_s << false << false << true << Selection{8, 11}
                                       << QString();
    QTest::addRow("a character of two bytes")
        << log << 0LL << u"CAF\u00c9"_s << false << false << false << Selection{13, 17} << QString();
    // Nothing found leaves the caret where it was, shown as an empty selection at 20, and the
    // status names the text.
    QTest::addRow("not found down") << log << 20LL << u"two"_s << false << false << false << Selection{20, 20}
                                    << u"Cannot find \"two\""_s;
    QTest::addRow("not found up") << log << 4LL << u"two"_s << false << false << true << Selection{4, 4}
                                  << u"Cannot find \"two\""_s;
    QTest::addRow("pattern") << log << 0LL << u"[0-9]+"_s << false << true << false << Selection{18, 20} << QString();
    QTest::addRow("pattern upwards") << log << 40LL << u"[0-9]+"_s << false << true << true << Selection{25, 26}
                                     << QString();
    // "^o" with case matched fails because the line starts with "One"; the caret stays at 0.
    QTest::addRow("pattern, match case") << log << 0LL << u"^o"_s << true << true << false << Selection{0, 0}
                                         << u"Cannot find \"^o\""_s;
    // ^ and $ anchor at each line, so "^l.*E$" matches the whole last line, 28 to 37, when case is
    // ignored.
    QTest::addRow("pattern, any case") << log << 0LL << u"^l.*E$"_s << false << true << false << Selection{28, 37}
                                       << QString();
    QTest::addRow("not a pattern") << log << 0LL << u"(one"_s << false << true << false << Selection{0, 0}
                                   << u"\"(one\" is not a pattern Find can search with"_s;
}

void FindTest::findNextFindsAndSelects()
{
    QFETCH(QByteArray, log);
    QFETCH(qint64, caret);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, pattern);
    QFETCH(bool, up);
    QFETCH(Selection, selected);
    QFETCH(QString, status);
    open(log);
    // The caret is placed in characters and turned into the box's own position by the document.
    m_box->setCursorPosition(m_document->positionAtUnits(caret));
    control<QLineEdit>(u"txtFindWhat"_s)->setText(what);
    control<QCheckBox>(u"chkMatchCase"_s)->setChecked(matchCase);
    control<QCheckBox>(u"chkPattern"_s)->setChecked(pattern);
    control<QRadioButton>(up ? u"optUp"_s : u"optDown"_s)->setChecked(true);
    findNext();
    QCOMPARE(selection(), selected);
    QCOMPARE(this->status(), status);
    QVERIFY(m_find->isVisible());
}

// F3 and Shift+F3 go on from the match, down and up; at the end the dialog says so.
void FindTest::findAgainGoesOnFromTheMatch()
{
    open("a x a x a"_ba);
    QTest::keyClicks(control<QLineEdit>(u"txtFindWhat"_s), u"a"_s);
    QSignalSpy finished(m_box.get(), &PlainTextBox::searchFinished);
    QList<Selection> found;
    // "a x a x a" has a at 0, 4 and 8: three searches down reach 8, two up come back through 4 to
    // 0.
    for (const bool up : {false, false, false, true, true}) {
        m_find->findAgain(up);
        QVERIFY(finished.wait(10000));
        found.append(selection());
    }
    QCOMPARE(found, (QList<Selection>{{0, 1}, {4, 5}, {8, 9}, {4, 5}, {0, 1}}));
    m_find->hide();
    // With the dialog hidden, searching up from 0 finds nothing; the dialog comes back to show its
    // status.
    m_find->findAgain(true);
    QVERIFY(finished.wait(10000));
    QCOMPARE(status(), u"Cannot find \"a\""_s);
    QVERIFY(m_find->isVisible()); // said where it is seen
}

void FindTest::theSelectionIsOfferedToLookFor()
{
    open("first second"_ba);
    m_find->hide();
    // Positions 6 to 12 cover "second".
    m_box->setSelection(6, 12);
    m_find->showForSelection();
    QCOMPARE(control<QLineEdit>(u"txtFindWhat"_s)->text(), u"second"_s);
    // Find Next is enabled only while there is text to look for.
    QVERIFY(control<QPushButton>(u"cmdFindNext"_s)->isEnabled());
    control<QLineEdit>(u"txtFindWhat"_s)->clear();
    QVERIFY(!control<QPushButton>(u"cmdFindNext"_s)->isEnabled());
}

void FindTest::findsWhileTheLogIsStillScanned()
{
    const QByteArray line = "2024-05-01 12:00:00 [INFO] Documenting module Module1.bas\r\n";
    // 600000 lines go before the target line, so the search runs while the log is still being
    // scanned.
    open(line.repeated(600000) + "DOCUMENTATION GENERATION COMPLETE\r\n");
    QTest::keyClicks(control<QLineEdit>(u"txtFindWhat"_s), u"generation complete"_s);
    findNext();
    // ASCII text, so each byte is one character: the match starts 14 into the last line, after
    // "DOCUMENTATION ", and "GENERATION COMPLETE" is 19 long.
    QCOMPARE(selection(), (Selection{line.size() * 600000 + 14, line.size() * 600000 + 33}));
    QVERIFY(m_box->characterRect(m_box->cursorPosition()).isValid()); // scrolled into view
}

namespace {

// Whether the background just inside a character's top left corner is the box's own.
bool plainAt(PlainTextBox& box, qint64 position)
{
    // Samples the grabbed viewport one pixel inside the character's top left corner and compares
    // it with the Base colour.
    const QImage shown = box.viewport()->grab().toImage();
    const QPoint corner = box.characterRect(position).topLeft() + QPoint(1, 1);
    return shown.pixelColor(corner) == box.palette().color(QPalette::Base);
}

} // namespace

// After a Find, the other matches in view have a light background; Escape in the text, or an
// empty text to look for, takes it away.
void FindTest::matchesInViewAreMarkedUntilEscapeOrAnEmptyFind()
{
    open("one two\nthree one\n"_ba);
    // Position 14 is the second "one", after "one two\n" (8) and "three " (6).
    const qint64 other = m_document->positionAtUnits(14);
    QVERIFY(plainAt(*m_box, other));
    QTest::keyClicks(control<QLineEdit>(u"txtFindWhat"_s), u"ONE"_s);
    findNext();
    QCOMPARE(selection(), (Selection{0, 3}));
    QVERIFY(m_box->showsMatches());
    QVERIFY(!plainAt(*m_box, other));
    // Text that does not match keeps the plain background.
    QVERIFY(plainAt(*m_box, m_document->positionAtUnits(4))); // "two"

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape sent to the box itself clears the marks without touching the selection.
    QVERIFY(QApplication::sendEvent(m_box.get(), &escape));
    QVERIFY(!m_box->showsMatches());
    QVERIFY(plainAt(*m_box, other));
    QCOMPARE(selection(), (Selection{0, 3})); // the current match stays selected

    findNext();
    QVERIFY(m_box->showsMatches());
    // Emptying the search text takes the marks away too.
    control<QLineEdit>(u"txtFindWhat"_s)->clear();
    QVERIFY(!m_box->showsMatches());
}

// Windows gives an inactive window's selection the face colour, nearly the text's background:
// the match found, and the marks, keep the active colours while the Find dialog is active.
void FindTest::whatWasFoundStaysVisibleWhileFindHasTheFocus()
{
    open("one two\nthree one\n"_ba);
    QPalette palette = m_box->palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 255));
    // The inactive highlight is made the same as the background, so a match drawn with inactive
    // colours could not be seen.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
    m_box->setPalette(palette);
    QApplication::setActiveWindow(m_find.get());
    // The box must have lost activation to Find before the search, or the active colours would be
    // used anyway.
    QTRY_VERIFY(!m_box->isActiveWindow());
    QTest::keyClicks(control<QLineEdit>(u"txtFindWhat"_s), u"one"_s);
    findNext();
    QCOMPARE(selection(), (Selection{0, 3}));

    const QImage shown = m_box->viewport()->grab().toImage();
    const auto colourAt = [&](qint64 units) {
        return shown.pixelColor(m_box->characterRect(m_document->positionAtUnits(units)).topLeft() + QPoint(1, 1));
    };
    QCOMPARE(colourAt(0), QColor(0, 0, 255));
    const QColor marked = colourAt(14);
    // The mark at 14 must be clearly bluer than red, showing it follows the active highlight.
    QVERIFY2(marked.blue() - marked.red() > 50, qPrintable(marked.name()));
}

void FindTest::dialogIsLaidOutAsNotepadHasIt()
{
    open("text"_ba);
    QCOMPARE(m_find->windowTitle(), u"Find"_s);
    QCOMPARE(m_find->minimumSize(), m_find->maximumSize());
    struct Expected
    {
        QString name;
        QString caption;
        QString accessibleName;
    };
    // Captions carry the & that gives each control its access key; accessible names leave it out.
    const QList<Expected> controls{
        {u"lblFindWhat"_s, u"Fi&nd what:"_s, u"Find what:"_s},
        {u"chkMatchCase"_s, u"Match &case"_s, u"Match case"_s},
        {u"chkPattern"_s, u"&Pattern"_s, u"Pattern"_s},
        {u"optUp"_s, u"&Up"_s, u"Up"_s},
        {u"optDown"_s, u"&Down"_s, u"Down"_s},
        {u"cmdFindNext"_s, u"Find &Next"_s, u"Find Next"_s},
        {u"cmdCancel"_s, u"Cancel"_s, u"Cancel"_s},
    };
    for (const Expected& expected : controls) {
        auto* widget = control(expected.name);
        const QString caption = widget->property("text").toString();
        QCOMPARE(caption, expected.caption);
        QCOMPARE(widget->accessibleName(), expected.accessibleName);
        // Each button must be at least as wide as its size hint, so its caption is not cut off.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(expected.name));
    }
    QCOMPARE(control<QGroupBox>(u"FrameDirection"_s)->title(), u"Direction"_s);
    QCOMPARE(control(u"txtFindWhat"_s)->accessibleName(), u"Find what"_s);
    QVERIFY(control<QRadioButton>(u"optDown"_s)->isChecked());
    QVERIFY(control<QPushButton>(u"cmdFindNext"_s)->isDefault());
    QCOMPARE(m_find->focusWidget(), control(u"txtFindWhat"_s));
    // Escape hides the dialog; m_find still owns it.
    QTest::keyClick(m_find.get(), Qt::Key_Escape);
    QVERIFY(!m_find->isVisible());
}

QTEST_MAIN(FindTest)
#include "tst_frmfind.moc"
