#pragma once

#include "ui/PlainTextBox.h"

#include <memory>

// The box that shows the engine's command line. Its rows end only at the spaces between the
// items, never after the "-" of an option or the "/" of a path, and it holds the line exactly
// as it is, so that copying, screen readers and automation get the line itself.
class CommandLineBox : public PlainTextBox
{
    Q_OBJECT

public:
    explicit CommandLineBox(QWidget* parent = nullptr);

    void setCommandLine(const QString& line);
    QString commandLine() const;

private:
    std::unique_ptr<LogDocument> m_line;
};
