#pragma once

#include <QDialog>

// The file and folder chooser. Opened modeless with ChooserMode set by the main window.
class frmFileManager : public QDialog
{
    Q_OBJECT

public:
    explicit frmFileManager(QWidget* owner);
};
