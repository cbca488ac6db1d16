/*
 * Checks where PlaceBeside puts a secondary window next to its owner, for a table of screens,
 * owner rectangles and cascade steps. Each row gives the exact rectangle expected. Every row is
 * also checked to lie wholly on its screen and to leave the owner's button strip uncovered. The
 * owner, window, least size and button strip are fixed, so only the screen, the owner's position
 * and the step vary.
 */
#include "ui/SecondaryWindow.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Where a window goes that is not to cover its owner, on screens of a few sizes.
class SecondaryWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWindowGoesBesideItsOwner_data();
    void aWindowGoesBesideItsOwner();
};

namespace {

const QSize Owner(616, 520);            // the main window's frame
const QSize Window(700, 500);           // the Engine Output window's
const QSize Least(350, 250);            // and its least size
// This is an offset from the owner's top-left corner; the test moves it by the owner's position to
// get the strip on the screen, which the placed window must not touch.
const QRect Buttons(264, 468, 345, 25); // the buttons to keep in view, within the owner

// Makes an owner-sized rectangle centred with QRect's integer rounding: on 0,0,1920,1040 the
// centre is 959,519, so the owner lands at 652,260 with its right edge at 1267.
QRect centredOn(const QRect& screen)
{
    QRect owner(QPoint(), Owner);
    owner.moveCenter(screen.center());
    return owner;
}

} // namespace

void SecondaryWindowTest::aWindowGoesBesideItsOwner_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("owner");
    // This is how far a later window is shifted right and down from the first one's place; a step
    // of 24 moves the expected rectangle 24 right and 24 down.
    QTest::addColumn<int>("step");
    QTest::addColumn<QRect>("expected");

    const QRect wide(0, 0, 2560, 1400);
    const QRect owner = centredOn(wide);
    QTest::addRow("wide screen: right of it") << wide << owner << 0 << QRect(owner.right() + 1, owner.top(), 700, 500);
    QTest::addRow("a later window a step further out and down")
        << wide << owner << 24 << QRect(owner.right() + 25, owner.top() + 24, 700, 500);
    const QRect second(2560, 0, 2560, 1400);
    QTest::addRow("on a second screen") << second << centredOn(second) << 0
                                        << QRect(centredOn(second).right() + 1, centredOn(second).top(), 700, 500);
    const QRect leftOfPrimary(-2560, 0, 2560, 1440);
    QTest::addRow("on a screen left of the primary one")
        << leftOfPrimary << centredOn(leftOfPrimary) << 0
        << QRect(centredOn(leftOfPrimary).right() + 1, centredOn(leftOfPrimary).top(), 700, 500);
    const QRect fullHd(0, 0, 1920, 1040);
    // The owner's right edge is 1267, so the window starts at 1268 and is cut from 700 to the 652
    // pixels left before 1920.
    QTest::addRow("centred on full HD: right of it, a little narrower")
        << fullHd << centredOn(fullHd) << 0 << QRect(1268, 260, 652, 500);
    const QRect laptop(0, 0, 1366, 728);
    // The owner sits at 375,104 with its right edge at 990; the 375 pixels from 991 to 1366 are
    // still above the least width of 350.
    QTest::addRow("centred on a laptop: right of it, narrower")
        << laptop << centredOn(laptop) << 0 << QRect(991, 104, 375, 500);
    QTest::addRow("too little room on the right: left of it")
        << fullHd << QRect(QPoint(1300, 100), Owner) << 0 << QRect(600, 100, 700, 500);
    const QRect tall(0, 0, 1000, 1600);
    // The owner spans 200 to 815 on a 1000-wide screen, leaving 184 on the right and 200 on the
    // left, both below the least width of 350.
    QTest::addRow("too little room beside it: below it")
        << tall << QRect(QPoint(200, 100), Owner) << 0 << QRect(200, 620, 700, 500);
    // The window starts at 620 plus the step of 24, which is 644, and 1121 minus 644 leaves 477 of
    // its 500 rows.
    QTest::addRow("a later window below it, shorter to stay on the screen")
        << QRect(0, 0, 1000, 1121) << QRect(QPoint(200, 100), Owner) << 24 << QRect(224, 644, 700, 477);
    // Where it fits nowhere, it leaves the buttons in view and covers as little else as it can.
    QTest::addRow("no room anywhere: above it, as short as it may be, the buttons in view")
        << QRect(0, 0, 640, 480) << QRect(QPoint(12, 0), QSize(616, 470)) << 0 << QRect(0, 0, 640, 250);
    QTest::addRow("a screen lower than the window: made lower, whole on it")
        << QRect(0, 0, 600, 400) << QRect(0, 0, 100, 100) << 0 << QRect(100, 0, 500, 400);
}

void SecondaryWindowTest::aWindowGoesBesideItsOwner()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, owner);
    QFETCH(int, step);
    QFETCH(QRect, expected);
    const QRect inView = Buttons.translated(owner.topLeft());
    const QRect placed = PlaceBeside(owner, inView, Window, Least, screen, step);
    QCOMPARE(placed, expected);
    QVERIFY(screen.contains(placed));
    QVERIFY(!placed.intersects(inView));
}

QTEST_MAIN(SecondaryWindowTest)
#include "tst_secondarywindow.moc"
