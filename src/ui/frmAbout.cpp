/*
 * Builds a fixed-size About dialog from controls placed at twip coordinates, then fills in the
 * title, version and description. Each label's accessible name copies its text. Activating the
 * link label hands the web page to the platform's shell.
 */
#include "ui/frmAbout.h"

#include "platform/Platform.h"
#include "ui/Placement.h"
#include "ui/ProgramLook.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"

#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The link shows this address as its text but opens the page below.
const QString frmAbout::WebAddressShown = u"www.parchwise.example.org"_s;
const QString frmAbout::WebPageOpened = u"https://www.parchwise.example.org/configurator/"_s;

namespace {

// A label holding one link. Tabbing into it selects the link at once, so Enter opens
// it; a plain label would want a second Tab first.
class LinkLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLabel::focusInEvent(event);
        // Only Tab and Backtab move on to the link; focus from a mouse click leaves it unselected.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            focusNextPrevChild(event->reason() == Qt::TabFocusReason);
    }
};

} // namespace

QString VersionText(const QString& version)
{
    const QStringList parts = version.split(u'.');
    // Missing or non-numeric parts read as 0, and toInt drops leading zeros. So "1" gives "Version
    // 1.0" and "01.05.3" gives "Version 1.5".
    return u"Version %1.%2"_s.arg(parts.value(0).toInt()).arg(parts.value(1).toInt());
}

frmAbout::frmAbout(QWidget* owner, Platform& platform) : QDialog(owner), m_platform(platform)
{
    SetUpSecondaryWindow(*this, u"frmAbout"_s, u"About"_s, {5730, 2760});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Fixes whatever size the setup call gave the window, so it has to come after that call.
    setFixedSize(size());
    // The labels must exist before their texts are set, and the accessible names copy those texts,
    // so that loop comes last.
    createControls();
    lblTitle->setText(u"Parchwise Configurator"_s);
    lblVersion->setText(VersionText(QStringLiteral(PARCHWISE_VERSION)));
    lblDescription->setText(u"Made by the Parchwise Workshop for projects and their databases."_s);
    for (QLabel* label : {lblTitle, lblVersion, lblDescription})
        label->setAccessibleName(label->text());
}

void frmAbout::createControls()
{
    cmdOK = placeCaptioned<QPushButton>(this, u"cmdOK"_s, u"OK"_s, TwipsRect(4230, 2220, 1260, 375));
    // As the default button, OK takes Enter whenever the focus is not on a control that uses it.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);

    picIcon = place<QLabel>(this, u"picIcon"_s, TwipsRect(240, 240, 480, 480));
    // Twips(480) is (960 + 15) / 30, which is 32 pixels, the same as the label's square.
    picIcon->setPixmap(ProgramIcon().pixmap(Twips(480)));
    picIcon->setAccessibleName(u"Program icon"_s);

    lblTitle = place<QLabel>(this, u"lblTitle"_s, TwipsRect(1050, 240, 4440, 360));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = place<QLabel>(this, u"lblVersion"_s, TwipsRect(1050, 660, 4440, 255));
    lblDescription = place<QLabel>(this, u"lblDescription"_s, TwipsRect(1050, 1020, 4440, 600));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label1 = place<LinkLabel>(this, u"Label1"_s, TwipsRect(1050, 1800, 3000, 255));
    Label1->setText(u"<a href=\"%1\" style=\"color: blue\">%2</a>"_s.arg(WebPageOpened, WebAddressShown));
    Label1->setAccessibleName(WebAddressShown);
    // Keyboard access lets the Tab selection in LinkLabel open the link with Enter.
    Label1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(Label1, &QLabel::linkActivated, this, &frmAbout::Label1Click);

    // OK comes first, so it has the focus when the box opens.
    setTabOrder(cmdOK, Label1);
}

void frmAbout::Label1Click()
{
    m_platform.openWithShell(this, WebPageOpened);
}
