/*
 * Carries out the box's edits on its LogDocument through the shared CaretModel and reports each
 * edit to screen readers. Every change goes through insert: deleting, cutting and pasting all
 * replace the selection, so each gets the read-only check and the same order of news, which is
 * removal, then caret move, then insertion.
 */
#include "ui/TextEditing.h"

#include "logview/LogDocument.h"
#include "ui/AccessibleNews.h"

#include <QApplication>
#include <QClipboard>

#include <new>

QString TextEditing::selectedText() const
{
    return m_document->text(m_caret.selectionStart(), m_caret.selectionEnd());
}

bool TextEditing::insert(const QString& text)
{
    if (m_readOnly)
        return false;
    const qint64 start = m_caret.selectionStart();
    const qint64 end = m_caret.selectionEnd();
    // The removal is reported before replace changes the text, while start and end still refer to
    // the old text.
    m_news.removed(start, end);
    m_document->replace(start, end, text);
    m_caret.forgetColumn();
    const Caret before = m_caret.place(start + text.size(), start + text.size(), m_document->size());
    m_news.caretMoved(before, m_caret.caret());
    m_news.inserted(start, start + text.size());
    return true;
}

bool TextEditing::deleteFromCaret(const CaretRows& rows, CaretMove move)
{
    if (m_readOnly)
        return false;
    // Without a selection, the step from the caret is selected first, with the anchor at the old
    // cursor, so inserting nothing deletes it.
    if (!m_caret.hasSelection())
        m_caret.place(rows.stepped(m_caret.cursor(), move), m_caret.cursor(), m_document->size());
    return insert(QString());
}

void TextEditing::copy() const
{
    if (!m_caret.hasSelection())
        return;
    try {
        QGuiApplication::clipboard()->setText(selectedText());
    } catch (const std::bad_alloc&) {
        QApplication::beep(); // more text than memory holds: the clipboard stays as it was
    }
}

bool TextEditing::cut()
{
    if (m_readOnly)
        return false;
    copy();
    return insert(QString());
}

bool TextEditing::paste()
{
    return insert(QGuiApplication::clipboard()->text());
}
