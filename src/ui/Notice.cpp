/*
 * Makes a label that screen readers announce. A factory installed once gives each Notice an
 * accessible object with the notification role, whose value is the label's current text.
 * announce() sets the text, shows the label anew and, when an assistive client is listening, sends
 * that text as a value change.
 */
#include "ui/Notice.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace {

class NoticeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit NoticeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the value part is added; every other interface comes from the ordinary widget
        // handling.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return static_cast<const QLabel*>(widget())->text(); }
    // The value is the label's text and cannot be set from outside, so a write is ignored and the
    // value has no range or step.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }
};

QAccessibleInterface* accessibleNotice(const QString& className, QObject* object)
{
    // Qt asks the factory about every object; null for anything but a Notice widget lets the other
    // factories and the defaults answer.
    if (className != QLatin1StringView(Notice::staticMetaObject.className()) || !object || !object->isWidgetType())
        return nullptr;
    return new NoticeAccessible(static_cast<QWidget*>(object));
}

} // namespace

Notice::Notice(QWidget* parent) : QLabel(parent)
{
    // A function-local static, so the factory is installed once per process, when the first Notice
    // is built.
    static const bool accessible = (QAccessible::installFactory(accessibleNotice), true);
    Q_UNUSED(accessible);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAccessibleName(tr("Notice"));
    hide();
}

// Shown anew each time, so that a second notice is announced as the first was.
void Notice::announce(const QString& text)
{
    setText(text);
    setAccessibleName(text);
    hide();
    show();
    // Without an active accessibility client there is nobody to tell, so no event is made.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent told(this, text);
    QAccessible::updateAccessibility(&told);
}
