#pragma once

#include <QPointer>
#include <QRect>
#include <QString>

class QDialog;
class QSize;

// Windows other than the main one are modeless, carry the program's icon and are
// discarded when closed. The size is the client area in twips. When first shown, a window
// is centred on its owner.
void SetUpSecondaryWindow(QDialog& window, const QString& name, const QString& caption, QSize twipsSize);

// Creates the window when it is not open (its set-up runs then), and shows it.
template <typename Window, typename Create> void ShowSecondaryWindow(QPointer<Window>& window, Create create)
{
    if (!window)
        window = create();
    window->show();
    window->raise();
    window->activateWindow();
}

// Where a window goes that is not to cover its owner.
struct BesideOwner
{
    QRect inView;    // the part of the owner to keep in view most, in the owner's coordinates
    int earlier = 0; // windows of its kind already open, each putting this one a step further out
};

// When first shown, the window goes beside its owner (PlaceBeside) instead of over its middle.
void PlaceBesideOwner(QDialog& window, const BesideOwner& place);

// Where a window's frame goes beside its owner's frame on a screen's available area: right of it,
// else left of it, else below it, whichever has room first, `step` further out and along. The
// frame is made smaller to fit the room, down to `minimum`. Where none has room, the place that covers least of
// `inView` and then of the owner, above it included. The frame stays wholly on the screen, made smaller where the
// screen is.
QRect PlaceBeside(const QRect& owner, const QRect& inView, QSize frame, QSize minimum, const QRect& screen, int step);
