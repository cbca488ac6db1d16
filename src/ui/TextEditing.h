#pragma once

#include "ui/CaretModel.h"

#include <QString>

class AccessibleNews;
class LogDocument;

// The box's edits of its document: typing, pasting and deleting replace the selection and leave
// the caret after the new text; copying and cutting go through the clipboard. A read-only box
// takes none, and copies. Screen readers are told of each edit.
class TextEditing
{
public:
    TextEditing(CaretModel& caret, const AccessibleNews& news) : m_caret(caret), m_news(news) {}

    void setDocument(LogDocument& document) { m_document = &document; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }

    QString selectedText() const;
    // Each gives back whether the text changed.
    bool insert(const QString& text);
    // Deletes the selection, or else the character or word before or after the caret.
    bool deleteFromCaret(const CaretRows& rows, CaretMove move);
    void copy() const;
    bool cut();
    bool paste();

private:
    CaretModel& m_caret;
    const AccessibleNews& m_news;
    LogDocument* m_document = nullptr;
    bool m_readOnly = false;
};
