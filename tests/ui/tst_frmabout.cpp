/*
 * Checks the About box and Help > Documentation through the main window fixture. The About tests
 * open the box from its menu item and read its labels, window flags, link and OK button; the link
 * and help tests read what the fixture's platform recorded (shell targets, help files, messages)
 * rather than anything shown. VersionText is checked on its own as a pure function. cleanup stops
 * the fixture after every test.
 */
#include "WindowChecks.h"
#include "ui/frmAbout.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

class AboutAndHelpTest : public QObject
{
    Q_OBJECT

    MainWindowFixture m_main;

    // Triggers the About menu item and returns the box as the active window.
    frmAbout* openAbout() const
    {
        m_main.menuItem(u"About"_s)->trigger();
        return m_main.activeWindow<frmAbout>(u"frmAbout"_s);
    }

    template <typename Widget = QWidget> Widget* field(const QString& name) const
    {
        return m_main.controlOf<Widget>(u"frmAbout"_s, name);
    }

    QString text(const QString& label) const { return field<QLabel>(label)->text(); }

private Q_SLOTS:
    void cleanup() { m_main.stop(); }

    // VersionText keeps the major and minor numbers, drops the patch and any leading zero of the
    // minor: "1.05.0" gives "Version 1.5", "2.10.3" gives "Version 2.10".
    void versionTextHasMajorAndMinorWithoutLeadingZeros_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::addRow("the program's") << u"1.5.0"_s << u"Version 1.5"_s;
        QTest::addRow("zero-padded minor") << u"1.05.0"_s << u"Version 1.5"_s;
        QTest::addRow("two-digit minor") << u"2.10.3"_s << u"Version 2.10"_s;
        QTest::addRow("no patch") << u"3.0"_s << u"Version 3.0"_s;
    }

    void versionTextHasMajorAndMinorWithoutLeadingZeros()
    {
        QFETCH(QString, version);
        QFETCH(QString, expected);
        QCOMPARE(VersionText(version), expected);
    }

    void aboutShowsTitleVersionAndMaker()
    {
        m_main.start();
        const frmAbout* about = openAbout();
        QCOMPARE(about->windowTitle(), u"About"_s);
        QCOMPARE(text(u"lblTitle"_s), u"Parchwise Configurator"_s);
        QCOMPARE(text(u"lblVersion"_s), u"Version 1.5"_s);
        QVERIFY(!text(u"lblDescription"_s).isEmpty());
        QVERIFY(!field<QLabel>(u"picIcon"_s)->pixmap().isNull());
        // The link label's accessible name is the address it shows, and its text wraps that
        // address in markup; the page it opens is a different string.
        QCOMPARE(field(u"Label1"_s)->accessibleName(), frmAbout::WebAddressShown);
        QVERIFY(text(u"Label1"_s).contains(u">%1<"_s.arg(frmAbout::WebAddressShown)));
        QVERIFY(frmAbout::WebPageOpened != frmAbout::WebAddressShown);
    }

    void theBoxIsAFixedDialogCentredOnItsOwner()
    {
        m_main.start();
        const frmAbout* about = openAbout();
        QCOMPARE(about->parentWidget(), m_main.form.get());
        QCOMPARE(about->windowType(), Qt::Dialog);
        const Qt::WindowFlags flags = about->windowFlags();
        // A fixed dialog: no minimize or maximize buttons, the fixed-size hint set, and equal
        // minimum and maximum sizes.
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
        QCOMPARE(about->minimumSize(), about->maximumSize());
        const QPoint ownerCentre = m_main.form->frameGeometry().center();
        QVERIFY((about->frameGeometry().center() - ownerCentre).manhattanLength() <= 4);
    }

    void okIsFirstAndClosesByClickEnterAndEsc_data()
    {
        QTest::addColumn<int>("key");
        // 0 stands for a mouse click on OK; the other rows send that key to the focused OK button.
        QTest::addRow("click") << 0;
        QTest::addRow("Enter") << int(Qt::Key_Return);
        QTest::addRow("Esc") << int(Qt::Key_Escape);
    }

    void okIsFirstAndClosesByClickEnterAndEsc()
    {
        QFETCH(int, key);
        m_main.start();
        const QPointer<frmAbout> about = openAbout();
        auto* ok = field<QPushButton>(u"cmdOK"_s);
        QCOMPARE(ok->text(), u"OK"_s);
        QVERIFY(ok->isDefault());
        QCOMPARE(QApplication::focusWidget(), ok);
        if (key == 0)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            QTest::keyClick(ok, Qt::Key(key));
        QTRY_VERIFY(!about);
        // Closing the box leaves the main window showing.
        QVERIFY(m_main.form->isVisible());
    }

    void theLinkOpensTheMakersPage_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addRow("mouse") << false;
        QTest::addRow("keyboard") << true;
    }

    void theLinkOpensTheMakersPage()
    {
        QFETCH(bool, byKeyboard);
        m_main.start();
        const QPointer<frmAbout> about = openAbout();
        auto* link = field<QLabel>(u"Label1"_s);
        if (byKeyboard) {
            // Tab cycles between only the link and OK: starting on OK, it goes to the link, to OK
            // and back to the link.
            for (QWidget* next : {static_cast<QWidget*>(link), field(u"cmdOK"_s), static_cast<QWidget*>(link)}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), next);
            }
            QTest::keyClick(link, Qt::Key_Return);
        } else {
            // A point 4 pixels in from the left edge, at half the height, lies on the link text;
            // hovering there must first give the pointing hand.
            const QPoint onText(4, link->height() / 2);
            QTest::mouseMove(link->window()->windowHandle(), link->mapTo(link->window(), onText));
            QTRY_COMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            QTest::mouseClick(link, Qt::LeftButton, {}, onText);
        }
        // Exactly one shell open is recorded, for the page address, and the box stays open.
        QCOMPARE(m_main.platform.shellTargets, QStringList{frmAbout::WebPageOpened});
        QVERIFY(about && about->isVisible());
    }

    void theLinkIsBlue()
    {
        m_main.start();
        openAbout();
        // Passes when any pixel of the rendered link has blue above 200 with red and green below
        // 100.
        const QImage picture = field(u"Label1"_s)->grab().toImage();
        bool blue = false;
        for (int y = 0; y < picture.height() && !blue; ++y) {
            for (int x = 0; x < picture.width() && !blue; ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                blue = pixel.blue() > 200 && pixel.red() < 100 && pixel.green() < 100;
            }
        }
        QVERIFY(blue);
    }

    void aSecondHelpAboutShowsTheSameBox()
    {
        m_main.start();
        const QPointer<frmAbout> about = openAbout();
        // Marks the label so that a second set-up would show as the text being overwritten.
        field<QLabel>(u"lblVersion"_s)->setText(u"marked"_s);
        QCOMPARE(openAbout(), about.get());
        QCOMPARE(m_main.countOf(u"frmAbout"_s), 1);
        QCOMPARE(text(u"lblVersion"_s), u"marked"_s); // set up once, not again
    }

    void everyControlIsNamedAndEveryCaptionFits()
    {
        m_main.start();
        const frmAbout* about = openAbout();
        verifyEveryControlIsNamed(about);
        verifyEveryCaptionFits(about);
    }

    void helpDocumentationHandsTheHostTheHelpFile_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("appFolder");
        QTest::addColumn<bool>("byF1");
        QTest::addColumn<QString>("helpFile");
        // The help file name is joined to the application folder with the host's separator: a
        // backslash for Windows, a slash for POSIX.
        QTest::addRow("Windows, menu") << true << u"C:\\Tools\\Doc"_s << false << u"C:\\Tools\\Doc\\Parchwise.chm"_s;
        QTest::addRow("Windows, F1") << true << u"C:\\Tools\\Doc"_s << true << u"C:\\Tools\\Doc\\Parchwise.chm"_s;
        QTest::addRow("POSIX, menu") << false << u"/opt/parchwise"_s << false << u"/opt/parchwise/Parchwise.chm"_s;
    }

    // The host shows the file or says it cannot; the program itself says nothing.
    void helpDocumentationHandsTheHostTheHelpFile()
    {
        QFETCH(bool, windows);
        QFETCH(QString, appFolder);
        QFETCH(bool, byF1);
        QFETCH(QString, helpFile);
        m_main.start(windows ? HostConventions::windows() : HostConventions::posix(), appFolder);
        const QString lineBefore = m_main.line();
        if (byF1)
            QTest::keyClick(m_main.form.get(), Qt::Key_F1);
        else
            m_main.menuItem(u"Documentation"_s)->trigger();
        // The host receives the help file path once; the program shows no message, leaves the
        // command line as it was and opens no window, so only the main window is visible.
        QCOMPARE(m_main.platform.helpFiles, QStringList{helpFile});
        QVERIFY(m_main.platform.messages.isEmpty());
        QCOMPARE(m_main.line(), lineBefore);
        const QWidgetList topLevel = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(topLevel.cbegin(), topLevel.cend(), [](const QWidget* w) { return w->isVisible(); }), 1);
    }
};

QTEST_MAIN(AboutAndHelpTest)
#include "tst_frmabout.moc"
