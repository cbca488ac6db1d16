#pragma once

#include <QLabel>

// A line that tells the user of something that happened by itself, such as a log read anew
// because it changed under the window. It stays hidden until there is something to tell, and
// screen readers announce it when it appears: it is a notification to them (Orca speaks one as
// it shows), and its text comes as a value change, which Windows' UI Automation passes on as a
// notification that Narrator and NVDA read out.
class Notice : public QLabel
{
    Q_OBJECT

public:
    explicit Notice(QWidget* parent = nullptr);

    void announce(const QString& text);
};
