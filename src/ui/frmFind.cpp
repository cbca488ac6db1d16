/*
 * Builds the Find dialog over a PlainTextBox and drives the box's search. Find Next or F3 turns
 * the fields into a SearchRequest, asks the box to find the next match and to mark every match,
 * and the box's searchFinished signal brings the result back to showOutcome. The dialog is kept
 * when closed, so F3 can search again with the same fields. An event filter on the box lets Escape
 * first clear the match marks. Find Next is enabled only while there is text to look for, and
 * clearing the text also clears the marks.
 */
#include "ui/frmFind.h"

#include "logview/LineSections.h"
#include "ui/Placement.h"
#include "ui/PlainTextBox.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace {

// The longest selection that is offered as the text to look for.
constexpr qint64 LongestOffered = 256;

} // namespace

frmFind::frmFind(PlainTextBox* box, QWidget* owner) : QDialog(owner), m_box(box)
{
    SetUpSecondaryWindow(*this, u"frmFind"_s, u"Find"_s, {5400, 1830});
    setAttribute(Qt::WA_DeleteOnClose, false); // it keeps what was looked for while the viewer is open
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    createControls();
    connect(m_box, &PlainTextBox::searchFinished, this, &frmFind::showOutcome);
    TakeFindAgainKeys(this, [this](bool up) { findAgain(up); });
    // The filter lets eventFilter see Escape before the box does.
    m_box->installEventFilter(this);
}

// Escape in the text takes away the marks of the matches, before it closes the window.
bool frmFind::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is taken only while matches are marked: the first Escape clears the marks, and a
    // second one passes on.
    if (watched == m_box && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_box->showsMatches()) {
        m_box->showMatches(std::nullopt);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmFind::TakeFindAgainKeys(QWidget* window, const std::function<void(bool up)>& findAgain)
{
    // F3 searches down (up false) and Shift+F3 searches up. Each shortcut belongs to the window
    // and holds its own copy of the callback.
    for (const bool up : {false, true}) {
        auto* again = new QShortcut(up ? QKeySequence(Qt::SHIFT | Qt::Key_F3) : QKeySequence(Qt::Key_F3), window);
        connect(again, &QShortcut::activated, window, [findAgain, up] { findAgain(up); });
    }
}

void frmFind::createControls()
{
    lblFindWhat = placeCaptioned<QLabel>(this, u"lblFindWhat"_s, u"Fi&nd what:"_s, TwipsRect(90, 195, 945, 195));
    txtFindWhat = placeLabelled<QLineEdit>(this, u"txtFindWhat"_s, lblFindWhat, TwipsRect(1065, 165, 2880, 300));
    txtFindWhat->setAccessibleName(u"Find what"_s);
    chkPattern = placeCaptioned<QCheckBox>(this, u"chkPattern"_s, u"&Pattern"_s, TwipsRect(90, 630, 2250, 300));
    chkMatchCase = placeCaptioned<QCheckBox>(this, u"chkMatchCase"_s, u"Match &case"_s, TwipsRect(90, 1020, 1440, 300));
    FrameDirection =
        placeCaptioned<QGroupBox>(this, u"FrameDirection"_s, u"Direction"_s, TwipsRect(2400, 630, 1530, 690));
    optUp = placeCaptioned<QRadioButton>(FrameDirection, u"optUp"_s, u"&Up"_s, TwipsRect(90, 300, 660, 300));
    optDown = placeCaptioned<QRadioButton>(FrameDirection, u"optDown"_s, u"&Down"_s, TwipsRect(780, 300, 720, 300));
    optDown->setChecked(true);
    cmdFindNext = placeCaptioned<QPushButton>(this, u"cmdFindNext"_s, u"Find &Next"_s, TwipsRect(4095, 120, 1215, 345));
    cmdFindNext->setDefault(true);
    cmdFindNext->setEnabled(false);
    cmdCancel = placeCaptioned<QPushButton>(this, u"cmdCancel"_s, u"Cancel"_s, TwipsRect(4095, 555, 1215, 345));
    lblFindStatus = place<QLabel>(this, u"lblFindStatus"_s, TwipsRect(90, 1410, 5130, 300));
    lblFindStatus->setTextFormat(Qt::PlainText);

    connect(txtFindWhat, &QLineEdit::textChanged, this, [this](const QString& text) {
        cmdFindNext->setEnabled(!text.isEmpty());
        if (text.isEmpty())
            m_box->showMatches(std::nullopt);
        // An old "Cannot find" message is cleared for the new text.
        lblFindStatus->clear();
    });
    // The direction is read when the button is clicked, not stored.
    connect(cmdFindNext, &QPushButton::clicked, this, [this] { search(optUp->isChecked()); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    SetFocusOrder({txtFindWhat, cmdFindNext, cmdCancel, chkPattern, chkMatchCase, optUp, optDown});
}

void frmFind::showForSelection()
{
    const qint64 start = m_box->selectionStart();
    const qint64 end = m_box->selectionEnd();
    // A selection is offered only when it is nonempty, at most 256 characters long and has no line
    // break; otherwise the field keeps its old text.
    if (end > start && end - start <= LongestOffered) {
        const QString selected = m_box->selectedText();
        if (std::none_of(selected.cbegin(), selected.cend(), IsLineBreak))
            txtFindWhat->setText(selected);
    }
    show();
    raise();
    activateWindow();
    txtFindWhat->setFocus();
    // All the text is selected, so typing replaces the previous search.
    txtFindWhat->selectAll();
}

void frmFind::findAgain(bool up)
{
    // With nothing to look for, F3 opens the dialog instead of searching for empty text.
    if (txtFindWhat->text().isEmpty())
        showForSelection();
    else
        search(up);
}

SearchRequest frmFind::request(bool up) const
{
    return {txtFindWhat->text(), chkMatchCase->isChecked(), chkPattern->isChecked(), up};
}

void frmFind::search(bool up)
{
    // An invalid pattern is reported without searching, so the cursor and the marks stay as they
    // were. show() makes the message visible when the search came from F3 in the viewer.
    if (chkPattern->isChecked() && !LogSearch::isValidPattern(txtFindWhat->text())) {
        lblFindStatus->setText(u"\"%1\" is not a pattern Find can search with"_s.arg(txtFindWhat->text()));
        show();
        return;
    }
    lblFindStatus->clear();
    m_box->find(request(up));
    // The same fields build both requests, so the marks match the search that was just made.
    m_box->showMatches(request(up));
}

// Nothing found is said here, where it is seen and read out, also after F3 in the viewer.
void frmFind::showOutcome(bool found)
{
    if (found) {
        lblFindStatus->clear();
        return;
    }
    lblFindStatus->setText(u"Cannot find \"%1\""_s.arg(txtFindWhat->text()));
    show();
}
