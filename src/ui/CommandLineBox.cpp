#include "ui/CommandLineBox.h"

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
