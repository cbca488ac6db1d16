#pragma once

#include "ui/CaretModel.h"

#include <QString>

class LogDocument;
class QObject;

// Tells screen readers of the caret, the selection and the text's changes, in code units of the
// whole text, as far as they are counted (see LogDocument::countedEnd): of a change, they are
// told the part that lies there, with its text as long as they can take in.
class AccessibleNews
{
public:
    explicit AccessibleNews(QObject* box) : m_box(box) {}

    void setDocument(const LogDocument& document) { m_document = &document; }
    void caretMoved(Caret before, Caret now) const;
    void removed(qint64 start, qint64 end) const;
    // The text that now stands at start..end.
    void inserted(qint64 start, qint64 end) const;
    // The whole text may read differently now.
    void replaced() const;

private:
    // Of a removal or an insertion.
    template <typename Event> void tell(qint64 start, qint64 end) const;
    int offset(qint64 position) const;
    QString toldText(qint64 start, qint64 end) const;

    QObject* const m_box;
    const LogDocument* m_document = nullptr;
};
