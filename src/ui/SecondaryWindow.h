#pragma once

#include <QString>

class QDialog;
class QSize;

// Windows other than the main one are modeless, carry the program's icon and are
// discarded when closed. The size is the client area in twips.
void SetUpSecondaryWindow(QDialog& window, const QString& name, const QString& caption, QSize twipsSize);
