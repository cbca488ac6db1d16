#include "ui/SecondaryWindow.h"

#include "ui/ProgramLook.h"
#include "ui/Twips.h"

#include <QDialog>

void SetUpSecondaryWindow(QDialog& window, const QString& name, const QString& caption, QSize twipsSize)
{
    window.setObjectName(name);
    window.setWindowTitle(caption);
    window.setWindowIcon(ProgramIcon());
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.setModal(false);
    window.resize(Twips(twipsSize.width()), Twips(twipsSize.height()));
}
