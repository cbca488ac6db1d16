#include "ui/frmFileManager.h"

#include "ui/SecondaryWindow.h"

using namespace Qt::StringLiterals;

frmFileManager::frmFileManager(QWidget* owner) : QDialog(owner)
{
    SetUpSecondaryWindow(*this, u"frmFileManager"_s, u"Select File"_s, {5595, 4755});
}
