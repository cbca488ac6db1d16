#include "ui/FormAddDatabase.h"

#include "ui/SecondaryWindow.h"

using namespace Qt::StringLiterals;

FormAddDatabase::FormAddDatabase(QWidget* owner) : QDialog(owner)
{
    SetUpSecondaryWindow(*this, u"FormAddDatabase"_s, u"Add Database"_s, {8085, 1500});
}
