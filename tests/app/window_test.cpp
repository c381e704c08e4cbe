// The main window's logic: where the controls go, which menu items are
// checked, and the transmit window as the station sees it.

#include <QKeyEvent>
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/window/layout.h"
#include "app/window/main_window.h"
#include "station/commands.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

TEST(Layout, DesignSizeGivesTheTable) {
    const WindowLayout l = layoutControls(927, 518);
    EXPECT_EQ(rectOf(l, Control::ReceiveScreen), (ControlRect{0, 0, 823, 290}));
    EXPECT_EQ(rectOf(l, Control::HeardList), (ControlRect{823, 0, 103, 288}));
    EXPECT_EQ(rectOf(l, Control::WhiteStrip), (ControlRect{823, 273, 103, 16}));
    EXPECT_EQ(rectOf(l, Control::TransmitWindow), (ControlRect{0, 290, 369, 70}));
    EXPECT_EQ(rectOf(l, Control::MonitorScreen), (ControlRect{370, 290, 556, 196}));
    EXPECT_EQ(rectOf(l, Control::BrightnessSlider), (ControlRect{10, 492, 80, 20}));
    EXPECT_EQ(rectOf(l, Control::Notch3), (ControlRect{297, 493, 65, 18}));
    EXPECT_EQ(rectOf(l, Control::QtcButton), (ControlRect{376, 490, 58, 24}));
    EXPECT_EQ(rectOf(l, Control::RxButton), (ControlRect{858, 490, 58, 24}));
    EXPECT_EQ(displayArea(518), (ControlRect{0, 360, 362, 130}));
}

TEST(Layout, OtherSizesMoveTheRowAndShareTheHeight) {
    struct Case { int width, height; ControlRect transmit, monitor, tx, display; };
    const Case cases[] = {
        // One pixel less: the half of -1 is 0, so only the bottom row moves up.
        {927, 517, {0, 290, 369, 70}, {370, 290, 556, 196}, {798, 489, 58, 24}, {0, 360, 362, 129}},
        // Larger: the extra height is shared between the upper and the lower screens.
        {1127, 718, {0, 390, 369, 170}, {370, 390, 756, 296}, {998, 690, 58, 24}, {0, 560, 362, 130}},
        // Odd growth: the half drops its fraction; the display takes the extra pixel.
        {927, 519, {0, 290, 369, 70}, {370, 290, 556, 196}, {798, 491, 58, 24}, {0, 360, 362, 131}},
        // Narrow: the right column comes left and the screens shrink, even below zero.
        {400, 518, {0, 290, 369, 70}, {370, 290, 29, 196}, {271, 490, 58, 24}, {0, 360, 362, 130}},
    };
    for (const Case& c : cases) {
        const WindowLayout l = layoutControls(c.width, c.height);
        EXPECT_EQ(rectOf(l, Control::TransmitWindow), c.transmit) << c.width << "x" << c.height;
        EXPECT_EQ(rectOf(l, Control::MonitorScreen), c.monitor) << c.width << "x" << c.height;
        EXPECT_EQ(rectOf(l, Control::TxButton), c.tx) << c.width << "x" << c.height;
        EXPECT_EQ(displayArea(c.height), c.display) << c.width << "x" << c.height;
    }
    EXPECT_EQ(rectOf(layoutControls(100, 518), Control::ReceiveScreen).width, -4);
}

using MenuChecks = StationFixture;

TEST_F(MenuChecks, StartAsTheMenuShowsThemAndFollowTheRecords) {
    const std::set<int> atStart{230, 327, 481, 229, 410, 4100, 449, 440, 418, 413, 451, 453, 460, 446, 4600};
    EXPECT_EQ(checkedMenuItems(*station), atStart);
    for (int id : atStart) EXPECT_TRUE(checkableMenuItems().count(id)) << id;

    for (int id : {445, 411, 450, 441, 419, 452, 454, 461, 4101, 482, 325, 229, 230, 220, 4601})
        runCommand(*station, id);
    EXPECT_EQ(checkedMenuItems(*station), (std::set<int>{445, 411, 450, 441, 419, 413, 452, 454, 461, 4101, 482, 325,
                                                        220, 4601}));
    // A speed changed from the air moves the check mark as a menu choice does.
    station->modem.symbolLengthFactor = 4.0f;
    EXPECT_TRUE(checkedMenuItems(*station).count(447));
    EXPECT_FALSE(checkedMenuItems(*station).count(445));
}

TEST(MainMenu, EveryCommandHasItsItemAndCheckMarksFollow) {
    MainWindow window;
    for (int id : {201, 202, 203, 222, 223, 4050, 230, 4052, 4053, 221, 220, 325, 326, 327, 480, 481, 482, 229, 409,
                   410, 411, 4100, 4101, 449, 450, 440, 441, 418, 419, 412, 413, 451, 452, 453, 454, 460, 461, 212,
                   4010, 4003, 445, 446, 447, 4600, 4601, 4620, 215, 226, 216, 224, 225, 219})
        EXPECT_TRUE(window.menu().items.count(id)) << id;
    EXPECT_EQ(window.menu().items.at(219)->text(), "About...");
    window.menu().setChecked({446, 230});
    EXPECT_TRUE(window.menu().items.at(446)->isChecked());
    EXPECT_FALSE(window.menu().items.at(445)->isChecked());
    EXPECT_FALSE(window.menu().items.at(201)->isCheckable());
    EXPECT_TRUE(window.menu().items.at(4601)->isCheckable());
    EXPECT_EQ(window.menu().items.at(4601)->text(), "Deep");
    // The Hamlib dialog's item stands beside PTT/CAT in the menu bar, the
    // program's own Levels menu after Receiver, the specified menus in their order.
    QStringList bar;
    for (QAction* action : window.menuBar()->actions()) bar << action->text();
    EXPECT_EQ(bar, (QStringList{"File", "Options", "Display", "Soundcard", "PTT/CAT", "Hamlib", "Speed", "Receiver",
                                "Levels", "Help"}));
    EXPECT_EQ(window.menu().items.at(kHamlibItem)->text(), "Hamlib");

    int given = 0;
    window.onCommand = [&given](int id) { given = id; };
    window.menu().items.at(447)->trigger();
    EXPECT_EQ(given, 447);
}

TEST(TransmitWindow, HoldsTheTextAsTheStationSeesIt) {
    MainWindow window;
    TransmitWidget& tx = window.transmitWindow();
    tx.replace("de G0ABC \xe9t\xe9");  // Windows-1252 e-acute
    EXPECT_EQ(tx.text(), "de G0ABC \xe9t\xe9");
    EXPECT_EQ(tx.length(), 12u);
    insertAtCaretThenEnd(tx, "\nok");
    EXPECT_EQ(tx.text(), "de G0ABC \xe9t\xe9\nok");
    std::string taken;
    while (auto c = tx.takeFirst()) taken.push_back(static_cast<char>(*c));
    EXPECT_EQ(taken, "de G0ABC \xe9t\xe9\nok");
    EXPECT_EQ(tx.length(), 0u);
    EXPECT_FALSE(tx.takeFirst());
}

TEST(TransmitWindow, EnterAndEscapeAreCommandsAndTypingWaitsForPictures) {
    MainWindow window;
    TransmitWidget& tx = window.transmitWindow();
    std::vector<int> commands;
    window.onCommand = [&commands](int id) { commands.push_back(id); };
    ShellFlags flags;
    bool& pictureSending = flags.pictureSending;
    tx.filterKey = [&flags](std::optional<unsigned char> typed) { return transmitKey(typed, flags); };
    auto press = [&tx](int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&tx, &event);
    };
    press(Qt::Key_A, "a");
    press(Qt::Key_Return, "\r");
    press(Qt::Key_Escape, "\x1b");
    pictureSending = true;
    press(Qt::Key_B, "b");
    press(Qt::Key_Enter, "\r");
    press(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(tx.text(), "a");
    EXPECT_EQ(commands, (std::vector<int>{309, 308, 309, 308}));
}

TEST(Screens, KeepEachAppendsColourAndShowNoControlCharacters) {
    MainWindow window;
    ScreenWidget& screen = window.receiveScreen();
    screen.append("ab", kDecodedColour);
    screen.append("c\b\x01\n", kEchoColour);
    EXPECT_EQ(screen.toPlainText(), "abc\n");
    QTextCursor cursor(screen.document());
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0, 120, 0));
    cursor.setPosition(3);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(220, 0, 0));
}

// The screens follow what is decoded, character by character as it comes,
// until the operator scrolls back to read; then they stay where the operator
// left them, and follow again once scrolled to the end.
TEST(Screens, FollowNewTextUnlessTheOperatorScrolledBack) {
    ScreenWidget screen("Calibri", QColor(255, 250, 221), nullptr);
    screen.resize(300, 120);
    screen.show();
    QScrollBar* bar = screen.verticalScrollBar();
    auto receive = [&screen](const std::string& text) {
        for (const char c : text) {
            screen.append(std::string(1, c), kDecodedColour);
            QApplication::processEvents();
        }
    };
    for (int line = 0; line < 20; ++line) receive("G0ABC de DL1XYZ " + std::to_string(line) + "\n");
    receive("Alert ack\n");
    ASSERT_GT(bar->maximum(), 0);  // the screen is full: it scrolls
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->triggerAction(QAbstractSlider::SliderPageStepSub);  // the operator reads back a page
    const int readingAt = bar->value();
    ASSERT_LT(readingAt, bar->maximum());
    receive("more text\nand more\n");
    EXPECT_EQ(bar->value(), readingAt);

    bar->triggerAction(QAbstractSlider::SliderToMaximum);  // back to the end
    receive("Alert ack\n");
    EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace verevav
