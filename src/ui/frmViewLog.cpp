#include "ui/frmViewLog.h"

#include "platform/Platform.h"
#include "ui/BlockTextEdit.h"
#include "ui/LogLoader.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

template <typename Widget> Widget* place(QWidget* container, const QString& name, const QRect& geometry)
{
    auto* widget = new Widget(container);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QGroupBox* placeFrame(QWidget* container, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* frame = place<QGroupBox>(container, name, geometry);
    frame->setTitle(caption);
    frame->setAccessibleName(caption);
    return frame;
}

} // namespace

frmViewLog::frmViewLog(const Platform& platform, const QString& logPath, QWidget* owner) : QDialog(owner)
{
    SetUpSecondaryWindow(*this, u"frmViewLog"_s, u"View Log File"_s, {10395, 7275});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    createControls();
    // The loader belongs to the owner when there is one: closing the viewer mid-load
    // then waits for nothing, and the owner, which outlives the viewer, ends it at last.
    startLoading(platform, logPath, owner ? static_cast<QObject*>(owner) : this);
}

frmViewLog::~frmViewLog()
{
    if (m_loader)
        m_loader->requestInterruption();
}

void frmViewLog::createControls()
{
    Frame1 = placeFrame(this, u"Frame1"_s, u"Log File Contents"_s, TwipsRect(120, 120, 10215, 5895));
    txtLogFileContent = place<BlockTextEdit>(Frame1, u"txtLogFileContent"_s, TwipsRect(120, 240, 9975, 5535));
    txtLogFileContent->setAccessibleName(Frame1->title());
    txtLogFileContent->setEnabled(false); // until the log is in

    Frame2 = placeFrame(this, u"Frame2"_s, u"Log File Status"_s, TwipsRect(120, 6120, 10215, 615));
    lblLogFileStatus = place<QLabel>(Frame2, u"lblLogFileStatus"_s, TwipsRect(120, 240, 7575, 255));
    lblLogFileStatus->setTextFormat(Qt::PlainText);
    lblLogFileStatus->setAccessibleName(Frame2->title());

    btnClose = place<QPushButton>(this, u"btnClose"_s, TwipsRect(9120, 6840, 1215, 375));
    btnClose->setText(u"Close"_s);
    btnClose->setAccessibleName(btnClose->text());
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    setTabOrder(btnClose, txtLogFileContent);
    btnClose->setFocus();
}

void frmViewLog::startLoading(const Platform& platform, const QString& logPath, QObject* loaderOwner)
{
    m_loader = new LogLoader(platform, logPath, platform.codePage(), loaderOwner);
    connect(m_loader, &QThread::finished, this, &frmViewLog::showLoadedLog);
    connect(m_loader, &QThread::finished, m_loader, &QObject::deleteLater);
    m_loader->start();
}

void frmViewLog::showLoadedLog()
{
    std::optional<LogLoader::Loaded> loaded = m_loader->takeResult();
    if (!loaded)
        return;
    txtLogFileContent->setText(std::move(loaded->text));
    txtLogFileContent->setEnabled(true);
    lblLogFileStatus->setText(loaded->statusLine);
}
