#pragma once

// Helpers the window tests share: the main window on a scripted host, and the checks
// every window passes (named controls, captions that fit).
#include "platform/FakePlatform.h"
#include "ui/CommandLineBox.h"
#include "ui/Form1.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>

#include <memory>

class MainWindowFixture
{
public:
    FakePlatform platform;
    std::unique_ptr<Form1> form;

    // Starts the program as main does, with the Windows conventions unless told otherwise.
    void start(const HostConventions& host = HostConventions::windows(),
               const QString& appFolder = QStringLiteral("C:\\Tools\\Doc"))
    {
        platform = FakePlatform();
        platform.host = host;
        form = std::make_unique<Form1>(platform, appFolder);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void stop() { form.reset(); }

    // A control of the main window, or one of its windows.
    template <typename Widget = QWidget> Widget* control(const QString& name) const
    {
        auto* widget = form->findChild<Widget*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // A control of the window named `window`, which the main window owns.
    template <typename Widget = QWidget> Widget* controlOf(const QString& window, const QString& name) const
    {
        auto* widget = control(window)->findChild<Widget*>(name);
        if (!widget)
            qFatal("no control %s in %s", qPrintable(name), qPrintable(window));
        return widget;
    }

    // Shows the window named `window` as the active one, with its own focus.
    template <typename Window> Window* activeWindow(const QString& name) const
    {
        auto* window = control<Window>(name);
        if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
            qWarning("%s did not become active", qPrintable(name));
        return window;
    }

    template <typename Widget = QWidget> int countOf(const QString& name) const
    {
        return int(form->findChildren<Widget*>(name).size());
    }

    QAction* menuItem(const QString& name) const { return control<QAction>(name); }
    QString line() const { return control<CommandLineBox>(QStringLiteral("txtCommandLineOptions"))->commandLine(); }
};

inline bool isNamedControl(const QWidget* widget)
{
    const bool isControl = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
                           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QListWidget*>(widget) ||
                           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QGroupBox*>(widget) ||
                           qobject_cast<const QLabel*>(widget);
    const bool qtsOwn = widget->objectName().startsWith(QStringLiteral("qt_")) ||
                        qobject_cast<const QTabBar*>(widget->parentWidget()); // a tab strip's scroll buttons
    return isControl && !widget->objectName().isEmpty() && !qtsOwn;
}

inline void verifyEveryControlIsNamed(const QWidget* window)
{
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (isNamedControl(widget))
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
}

// A push button's caption with the style's margins around it. The style's preferred
// least width (Fusion asks 80 pixels of every captioned button) is taste, not fit.
inline int captionWidth(const QPushButton* button)
{
    const QStyle* style = button->style();
    return button->fontMetrics().horizontalAdvance(button->text()) +
           style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

// Whether a check box or option button shows its whole caption: the style draws it in the
// contents rectangle beside the indicator. (Its size hint also asks for a focus margin.)
inline bool indicatorCaptionFits(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<const QRadioButton*>(button);
    const QRect contents = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    const QRect caption =
        button->style()->itemTextRect(button->fontMetrics(), QRect(), Qt::TextShowMnemonic, false, button->text());
    return caption.width() <= contents.width();
}

inline void verifyEveryCaptionFits(const QWidget* window)
{
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (!isNamedControl(widget))
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label && label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->objectName()));
        else if (const auto* button = qobject_cast<const QPushButton*>(widget))
            QVERIFY2(captionWidth(button) <= button->width(), qPrintable(button->objectName()));
        else if (const auto* indicator = qobject_cast<const QAbstractButton*>(widget))
            QVERIFY2(indicatorCaptionFits(indicator), qPrintable(indicator->objectName()));
        else if (label)
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
    }
}
