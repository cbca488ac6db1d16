#include "ui/SecondaryWindow.h"

#include "ui/ProgramLook.h"
#include "ui/Twips.h"

#include <QDialog>
#include <QEvent>

namespace {

QMargins frameMarginsOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Puts a window's frame in the middle of its owner's frame when it is first shown. Qt's own
// placement guesses the frame from the other windows and falls back to a fixed guess when
// they report no side borders, as Wine's do. A frame the window system has not given yet is
// taken to be like the owner's.
class CentreOnOwnerWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !window || !window->parentWidget())
            return false;
        const QWidget& owner = *window->parentWidget()->window();
        const QMargins own = frameMarginsOf(*window);
        const QRect frame = window->geometry().marginsAdded(own.isNull() ? frameMarginsOf(owner) : own);
        window->move(window->pos() + owner.frameGeometry().center() - frame.center());
        window->removeEventFilter(this);
        return false;
    }
};

} // namespace

void SetUpSecondaryWindow(QDialog& window, const QString& name, const QString& caption, QSize twipsSize)
{
    window.setObjectName(name);
    window.setWindowTitle(caption);
    window.setWindowIcon(ProgramIcon());
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.setModal(false);
    window.resize(Twips(twipsSize.width()), Twips(twipsSize.height()));
    window.installEventFilter(new CentreOnOwnerWhenShown(&window));
}
