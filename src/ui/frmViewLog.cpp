#include "ui/frmViewLog.h"

#include "ui/SecondaryWindow.h"

using namespace Qt::StringLiterals;

frmViewLog::frmViewLog(QWidget* owner) : QDialog(owner)
{
    SetUpSecondaryWindow(*this, u"frmViewLog"_s, u"View Log File"_s, {10395, 7275});
}
