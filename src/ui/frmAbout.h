#pragma once

#include <QDialog>

class Platform;
class QLabel;
class QPushButton;

// "Version 1.5" from a version such as "1.5.0": major and minor, without leading zeros.
QString VersionText(const QString& version);

// The About box: the program's title, version and maker, with a link to the maker's
// web site.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    static const QString WebAddressShown;
    static const QString WebPageOpened;

    frmAbout(QWidget* owner, Platform& platform);

private:
    void createControls();
    void Label1Click();

    Platform& m_platform;

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
};
