/*
 * Shows one command line as a LogDocument; the old document is freed only after the box is pointed
 * at the new one.
 */
#include "ui/CommandLineBox.h"

CommandLineBox::CommandLineBox(QWidget* parent) : PlainTextBox(parent)
{
    setWrapAtSpacesOnly(true);
}

void CommandLineBox::setCommandLine(const QString& line)
{
    auto shown = std::make_unique<LogDocument>(line);
    setDocument(shown.get());
    m_line = std::move(shown);
}

QString CommandLineBox::commandLine() const
{
    return document()->text(0, document()->size());
}
