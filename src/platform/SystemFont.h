#pragma once

#include <QString>

// The face Windows draws a font name with. "MS Shell Dlg 2", the dialog font, is only a
// name that Windows maps to a face of the system (Tahoma on Western systems); Qt's list
// of fonts does not hold it and would fall back to whichever face it lists first.
// Elsewhere, and when Windows knows no face for it, the name itself.
QString SystemFaceOf(const QString& fontName);
