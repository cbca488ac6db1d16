#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <initializer_list>

#include <type_traits>

// Controls are placed at fixed positions, as the windows were drawn.
template <typename Widget> Widget* place(QWidget* container, const QString& name, const QRect& geometry)
{
    auto* widget = new Widget(container);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// A frame, button, check box or label with its caption, which also names it for
// screen readers (without the access-key mark).
template <typename Widget>
Widget* placeCaptioned(QWidget* container, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* widget = place<Widget>(container, name, geometry);
    if constexpr (std::is_base_of_v<QGroupBox, Widget>)
        widget->setTitle(caption);
    else
        widget->setText(caption);
    widget->setAccessibleName(QString(caption).remove(u'&'));
    return widget;
}

// A text box, list or drop-down, named for screen readers by the label beside it.
template <typename Widget>
Widget* placeLabelled(QWidget* container, const QString& name, QLabel* label, const QRect& geometry)
{
    auto* widget = place<Widget>(container, name, geometry);
    label->setBuddy(widget);
    widget->setAccessibleName(label->text());
    return widget;
}

// Gives the controls the keyboard focus order they are listed in.
inline void SetFocusOrder(std::initializer_list<QWidget*> order)
{
    for (auto next = order.begin(); next != order.end() && next + 1 != order.end(); ++next)
        QWidget::setTabOrder(*next, *(next + 1));
}
