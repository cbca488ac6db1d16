#pragma once

#include "logview/LogSearch.h"

#include <QDialog>

#include <functional>

class PlainTextBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The log viewer's Find dialog, as Windows Notepad has it: "Find what", "Match case", the
// direction Up or Down, "Find Next" and "Cancel", and besides "Pattern", which searches with
// the program's own pattern engine. It stays open between searches and says in itself when
// nothing was found.
class frmFind : public QDialog
{
    Q_OBJECT

public:
    frmFind(PlainTextBox* box, QWidget* owner);

    // Opens the dialog, with the box's selection to look for when it is a short piece of a line.
    void showForSelection();
    // F3 and Shift+F3: the next match downwards or upwards, or the dialog while there is
    // nothing to look for yet.
    void findAgain(bool up);
    // Gives a window the keys F3 and Shift+F3.
    static void TakeFindAgainKeys(QWidget* window, const std::function<void(bool up)>& findAgain);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    SearchRequest request(bool up) const;
    void search(bool up);
    void showOutcome(bool found);

    PlainTextBox* const m_box;

    QLabel* lblFindWhat = nullptr;
    QLineEdit* txtFindWhat = nullptr;
    QCheckBox* chkPattern = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QGroupBox* FrameDirection = nullptr;
    QRadioButton* optUp = nullptr;
    QRadioButton* optDown = nullptr;
    QPushButton* cmdFindNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblFindStatus = nullptr;
};
