#pragma once

#include <QDialog>

// The log viewer: the engine's log and a one-line summary.
class frmViewLog : public QDialog
{
    Q_OBJECT

public:
    explicit frmViewLog(QWidget* owner);
};
