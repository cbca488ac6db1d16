#pragma once

#include <QPlainTextEdit>

// The box that shows the engine's command line. It wraps lines at the spaces between
// the items, never after the "-" of an option or the "/" of a path: a zero-width
// joiner after each of them holds the next character to it. The joiners are only
// shown; commandLine() and copied text come without them.
class CommandLineBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CommandLineBox(QWidget* parent = nullptr);

    void setCommandLine(const QString& line);
    QString commandLine() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
};
