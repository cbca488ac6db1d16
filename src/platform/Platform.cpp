#include "platform/Platform.h"

using namespace Qt::StringLiterals;

QString Platform::Drive::listText() const
{
    // Drive letters are shown small, as Windows drive lists show them.
    const bool letter = name.size() == 2 && name.endsWith(u':');
    const QString shown = letter ? name.toLower() : name;
    return label.isEmpty() ? shown : shown + u' ' + label;
}
