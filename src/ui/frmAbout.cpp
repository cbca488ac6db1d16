#include "ui/frmAbout.h"

#include "ui/SecondaryWindow.h"

using namespace Qt::StringLiterals;

frmAbout::frmAbout(QWidget* owner) : QDialog(owner)
{
    SetUpSecondaryWindow(*this, u"frmAbout"_s, u"About"_s, {4800, 3000});
}
