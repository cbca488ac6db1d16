/*
 * Sets up the program's modeless secondary windows and places each one the first time it is shown.
 * SetUpSecondaryWindow installs a FirstPlaceWhenShown filter as a named child of the window.
 * PlaceBesideOwner finds that child by its name and gives it a BesideOwner, so it must run after
 * set-up and before the first show. On the Show event the filter works out the frame, either
 * centres it on the owner or asks PlaceBeside for a spot, moves and perhaps shrinks the window,
 * and then stops filtering. PlaceBeside tries four places around the owner and keeps the one that
 * covers least.
 */
#include "ui/SecondaryWindow.h"

#include "ui/ProgramLook.h"
#include "ui/Twips.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// This object name lets PlaceBesideOwner find the filter among the window's direct children.
const QString FirstPlaceName = u"firstPlace"_s;

// The frame's width on each side, taken as the difference between frameGeometry and geometry. It
// is null while no frame is reported, which the filter tests for.
QMargins frameMarginsOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// An empty rectangle has no area. Otherwise the product is taken in 64 bits.
qint64 areaOf(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The size is bounded to the screen first, so each clamp's upper bound is at least its lower
// bound. For example, a screen 1920 wide and a frame 400 wide at x 1700 give a left edge of
// clamp(1700, 0, 1520) = 1520.
QRect keptOn(QRect frame, const QRect& screen)
{
    frame.setSize(frame.size().boundedTo(screen.size()));
    frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - frame.height()));
    return frame;
}

// Puts a window where it belongs when it is first shown: its frame in the middle of its owner's
// frame, or beside it. Qt's own placement guesses the frame from the other windows and falls back
// to a fixed guess when they report no side borders, as Wine's do. A frame the window system has
// not given yet is taken to be like the owner's.
class FirstPlaceWhenShown : public QObject
{
public:
    explicit FirstPlaceWhenShown(QWidget* window) : QObject(window) { setObjectName(FirstPlaceName); }

    // Set by PlaceBesideOwner. While it is empty, the window is centred on its owner.
    std::optional<BesideOwner> beside;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        // Other events and windows without a parent pass on untouched.
        if (event->type() != QEvent::Show || !window || !window->parentWidget())
            return false;
        const QWidget& owner = *window->parentWidget()->window();
        const QMargins own = frameMarginsOf(*window);
        const QMargins margins = own.isNull() ? frameMarginsOf(owner) : own;
        const QRect frame = window->geometry().marginsAdded(margins);
        const QRect placed = beside ? besideOwner(*window, margins, frame.size()) : centredOn(owner, frame);
        // The client area is resized only when PlaceBeside shrank the frame to fit.
        if (placed.size() != frame.size())
            window->resize(placed.marginsRemoved(margins).size());
        // The window moves by the offset from the computed frame to the placed one, which holds
        // whichever corner pos() reports.
        window->move(window->pos() + placed.topLeft() - frame.topLeft());
        // Only the first Show places the window, and later shows leave it where it is. Returning
        // false lets the show go on.
        window->removeEventFilter(this);
        return false;
    }

private:
    static QRect centredOn(const QWidget& owner, QRect frame)
    {
        frame.moveCenter(owner.frameGeometry().center());
        return frame;
    }

    QRect besideOwner(const QWidget& window, const QMargins& margins, QSize frame) const
    {
        const QWidget& owner = *window.parentWidget()->window();
        // The part to keep in view is given in the owner's coordinates, so it is mapped to screen
        // coordinates.
        const QRect inView(owner.mapToGlobal(beside->inView.topLeft()), beside->inView.size());
        const QSize minimum = window.minimumSize().grownBy(margins);
        // Each earlier window moves this one 360 twips further out, and the count wraps after
        // eight. For example, earlier = 9 gives a step of 360 twips.
        return PlaceBeside(owner.frameGeometry(), inView, frame, minimum, owner.screen()->availableGeometry(),
                           Twips(360) * (beside->earlier % 8));
    }
};

} // namespace

void SetUpSecondaryWindow(QDialog& window, const QString& name, const QString& caption, QSize twipsSize)
{
    window.setObjectName(name);
    window.setWindowTitle(caption);
    window.setWindowIcon(ProgramIcon());
    // When the window closes it is deleted, which clears the QPointer that ShowSecondaryWindow
    // keeps, so the next show creates it again.
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.setModal(false);
    window.resize(Twips(twipsSize.width()), Twips(twipsSize.height()));
    window.installEventFilter(new FirstPlaceWhenShown(&window));
}

void PlaceBesideOwner(QDialog& window, const BesideOwner& place)
{
    // If SetUpSecondaryWindow has not run on this window there is no filter, and nothing happens.
    if (auto* firstPlace =
            static_cast<FirstPlaceWhenShown*>(window.findChild<QObject*>(FirstPlaceName, Qt::FindDirectChildrenOnly)))
        firstPlace->beside = place;
}

QRect PlaceBeside(const QRect& owner, const QRect& inView, QSize frame, QSize minimum, const QRect& screen, int step)
{
    // Bounding the minimum by the frame keeps each clamp below from having a lower bound above its
    // upper bound.
    minimum = minimum.boundedTo(frame);
    // The room on each side, less the step; the window takes what it needs of it, or its least.
    const auto width = [&](int room) { return std::clamp(room - step, minimum.width(), frame.width()); };
    const auto height = [&](int room) { return std::clamp(room - step, minimum.height(), frame.height()); };
    const int right = width(screen.right() - owner.right());
    const int left = width(owner.left() - screen.left());
    const int below = height(screen.bottom() - owner.bottom());
    const int above = height(owner.top() - screen.top());
    const std::array<QRect, 4> places{
        QRect(owner.right() + 1 + step, owner.top() + step, right, frame.height()),
        QRect(owner.left() - step - left, owner.top() + step, left, frame.height()),
        QRect(owner.left() + step, owner.bottom() + 1 + step, frame.width(), below),
        QRect(owner.left() + step, owner.top() - step - above, frame.width(), above),
    };
    QRect best;
    // The pairs compare inView first and then the owner. A tie keeps the earlier place, so right
    // wins over left, and left wins over below, when several cover nothing.
    std::pair<qint64, qint64> leastCovered{std::numeric_limits<qint64>::max(), 0};
    for (const QRect& place : places) {
        // Each place is kept on the screen before its overlap is measured.
        const QRect placed = keptOn(place, screen);
        const std::pair covered{areaOf(placed & inView), areaOf(placed & owner)};
        if (covered < leastCovered) {
            best = placed;
            leastCovered = covered;
        }
    }
    return best;
}
