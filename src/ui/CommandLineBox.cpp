#include "ui/CommandLineBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>

namespace {

constexpr QChar Joiner(0x200D);

bool holdsNext(QChar c)
{
    return c == u'-' || c == u'/';
}

QString withJoiners(const QString& line)
{
    QString shown;
    shown.reserve(line.size() + line.size() / 8);
    for (const QChar c : line) {
        shown += c;
        if (holdsNext(c))
            shown += Joiner;
    }
    return shown;
}

// Takes out one joiner after each "-" and "/", exactly what withJoiners put in, so a
// joiner that belongs to the text itself survives.
QString withoutJoiners(const QString& shown)
{
    QString line;
    line.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        line += shown.at(i);
        if (holdsNext(shown.at(i)) && i + 1 < shown.size() && shown.at(i + 1) == Joiner)
            ++i;
    }
    return line;
}

} // namespace

CommandLineBox::CommandLineBox(QWidget* parent) : QPlainTextEdit(parent) {}

void CommandLineBox::setCommandLine(const QString& line)
{
    setPlainText(withJoiners(line));
}

QString CommandLineBox::commandLine() const
{
    return withoutJoiners(toPlainText());
}

QMimeData* CommandLineBox::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(withoutJoiners(textCursor().selection().toPlainText()));
    return data;
}

// Backspace after a "-" takes the "-" with its joiner, so no key press is spent on a
// character nobody sees.
void CommandLineBox::keyPressEvent(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    const bool afterJoiner = position >= 2 && document()->characterAt(position - 1) == Joiner &&
                             holdsNext(document()->characterAt(position - 2));
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && !cursor.hasSelection() &&
        afterJoiner) {
        cursor.setPosition(position - 2, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
