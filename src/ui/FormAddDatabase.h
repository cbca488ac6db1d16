#pragma once

#include <QDialog>

// The database dialog. Opened modeless with DatabaseDialogMode set by the main window.
class FormAddDatabase : public QDialog
{
    Q_OBJECT

public:
    explicit FormAddDatabase(QWidget* owner);
};
