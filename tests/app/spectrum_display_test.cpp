// The spectrum display as drawn: the painter's pixels for a fixed frame,
// checked at the positions and in the colours of the display; and the
// display in the main window, bound to a station: the mouse sets the squelch
// and drags notches, right clicks ask for the notch dialog, and a tick of
// the waterfall timer adds two rows.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/spectrum_painter.h"
#include "app/window/station_display.h"
#include "station/commands.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

const QColor kGround(64, 64, 64), kScale(128, 128, 128), kLight(221, 221, 221), kBar(80, 80, 80),
    kGreenBar(0, 176, 0), kYellow(255, 255, 0), kNotch1(0, 255, 0), kNotch3(255, 51, 51);

WaterfallRow rowOf(int n) {
    WaterfallRow row;
    for (int j = 0; j < kWaterfallRowLength; ++j) row[static_cast<std::size_t>(j)] = pixelOf(n, j % 256, 40);
    return row;
}

// Squelch level 400 under a threshold of 420; notch 1 on at column 100,
// width 5; notch 2 off; notch 3 on at column 200, width 4.
SpectrumFrame fixedFrame() {
    SpectrumFrame frame;
    frame.row = rowOf(1);
    frame.row[106] = kMarkerYellow;  // the block's peak, bin 3100
    frame.squelchLevel = 400;
    frame.squelchThreshold = 420;
    frame.notches[0].notchOn = true;
    frame.notches[0].notchPosition = 100;
    frame.notches[0].notchWidth = 5;
    frame.notches[2].notchOn = true;
    frame.notches[2].notchPosition = 200;
    frame.notches[2].notchWidth = 4;
    return frame;
}

QImage painted(SpectrumPainter& painter, QSize client, const SpectrumFrame& frame) {
    QImage image(client, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        painter.paint(p, client, frame, true);
    }
    return image;
}

struct PixelCase {
    int x, y;  // y from the display's offset Y
    QColor colour;
    const char* what;
};

TEST(SpectrumPainter, DrawsEachPartWhereItBelongs) {
    // Designed size and a larger window: the display follows the bottom edge
    // (Y = height - 518) and the lower panel the right edge (X = width - 925).
    for (QSize client : {QSize(927, 518), QSize(1100, 700)}) {
        SpectrumPainter painter;
        const QImage image = painted(painter, client, fixedFrame());
        const int Y = client.height() - 518;
        const int X = client.width() - 925;
        const PixelCase cases[] = {
            {600, 20, kGround, "the ground under the controls"},
            {450, 470, kGround, "the ground beside the display"},
            {54, 400, kScale, "scale outline, left"},
            {364, 400, kScale, "scale outline, right"},
            {365, 400, kGround, "right of the scale outline"},
            {200, 366, kScale, "scale outline, top"},
            {250, 458, kScale, "scale outline, bottom"},
            {200, 459, kGround, "below the scale outline"},
            {139, 459, kScale, "1500 Hz tick, top"},
            {241, 464, kScale, "1550 Hz tick, bottom"},
            {343, 462, kScale, "1600 Hz tick"},
            {5, 488, kScale, "lower panel, corner"},
            {X + 919, 500, kScale, "lower panel, right edge"},
            {X + 920, 500, kGround, "right of the lower panel"},
            {370, 500, kScale, "divider at 370"},
            {135, 500, kScale, "divider at 135"},
            {200, 513, kScale, "lower panel, bottom"},
            {200, 514, kGround, "below the lower panel"},
            {15, 366, kLight, "bar outline, top"},
            {15, 370, kBar, "bar above the signal: grey"},
            {29, 380, kLight, "bar outline, right"},
            {30, 380, kGround, "right of the bar"},
            {15, 379, kLight, "scale line at 379"},
            {15, 400, kLight, "green part's outline at the level"},
            {15, 401, kGreenBar, "green below the level"},
            {15, 403, kLight, "scale line at 403"},
            {15, 453, kLight, "scale line at 453"},
            {15, 459, kLight, "bar outline, bottom"},
            {15, 460, kGround, "below the bar"},
            {10, 419, kYellow, "squelch line, upper pixel"},
            {28, 420, kYellow, "squelch line, lower pixel, right end"},
            {10, 421, kGreenBar, "under the squelch line"},
            {29, 420, kLight, "the squelch line ends before the outline"},
            {115, 370, kYellow, "search limit at 115, top"},
            {115, 459, kYellow, "search limit at 115, bottom"},
            {115, 460, kGround, "search limit leaves out its end"},
            {300, 430, kYellow, "search limit at 300"},
            {97, 370, kNotch1, "notch 1, left line"},
            {103, 440, kNotch1, "notch 1, right line"},
            {100, 456, kNotch1, "notch 1, foot"},
            {103, 458, kNotch1, "notch 1, foot's right end"},
            {104, 457, kGround, "right of notch 1's foot"},
            {197, 400, kNotch3, "notch 3, left line"},
            {203, 457, kNotch3, "notch 3, right line"},
            {150, 456, kGround, "notch 2 is off"},
            {60, 370, QColor(1, 0, 40), "waterfall: column 60 is bin 2994"},
            {359, 370, QColor(1, 299 % 256, 40), "waterfall: column 359 is bin 3293"},
            {166, 370, kYellow, "waterfall: the peak's yellow pixel"},
            {160, 371, QColor(0, 0, 0), "waterfall: the older rows are still black"},
            {160, 454, QColor(0, 0, 0), "waterfall: the bottom row"},
            {59, 370, kGround, "left of the waterfall"},
            {360, 370, kGround, "right of the waterfall"},
            {160, 455, kGround, "below the waterfall"},
        };
        for (const PixelCase& c : cases)
            EXPECT_EQ(image.pixelColor(c.x, Y + c.y), c.colour)
                << c.what << " at (" << c.x << ", Y + " << c.y << ") in " << client.width() << "x" << client.height();
    }
}

// The leftmost and rightmost columns in which a label left any pixel not of the ground.
std::pair<int, int> inkColumns(const QImage& image, QRect box) {
    int left = INT_MAX, right = INT_MIN;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixelColor(x, y) != kGround) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST(SpectrumPainter, LabelsStartOrEndAtTheirPoints) {
    SpectrumPainter painter;
    const QImage image = painted(painter, QSize(927, 518), fixedFrame());
    // The scale's labels are right-aligned to 157, 260 and 362, from row 465.
    for (int right : {157, 260, 362}) {
        const auto [l, r] = inkColumns(image, QRect(right - 45, 466, 60, 12));
        EXPECT_LE(r, right) << right;
        EXPECT_GE(r, right - 3) << right;
        EXPECT_LT(l, right - 15) << "four digits " << right;
    }
    // "Bright" starts at 90, from row 495; "-30" at 32, from row 448.
    EXPECT_GE(inkColumns(image, QRect(80, 496, 60, 12)).first, 90);
    EXPECT_LE(inkColumns(image, QRect(80, 496, 60, 12)).first, 92);
    const auto [l30, r30] = inkColumns(image, QRect(31, 449, 30, 11));
    EXPECT_GE(l30, 32);
    EXPECT_LE(l30, 34);
    // The labels are white.
    bool white = false;
    for (int x = 32; x < 60; ++x)
        for (int y = 448; y < 461; ++y) white = white || image.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white);
}

TEST(SpectrumPainter, TheBarFollowsTheLevelWithinItsLimits) {
    struct Case { int level; int firstGreenRow; };  // -1: no green at all
    const Case cases[] = {{200, 367}, {366, 367}, {440, 441}, {457, 458}, {458, -1}, {459, -1}, {460, -1}, {512, -1}};
    for (const Case& c : cases) {
        SpectrumPainter painter;
        SpectrumFrame frame;
        frame.squelchLevel = c.level;
        frame.squelchThreshold = 300;  // out of the way
        const QImage image = painted(painter, QSize(927, 518), frame);
        int first = -1;
        for (int y = 366; y < 460 && first < 0; ++y)
            if (image.pixelColor(17, y) == kGreenBar) first = y;
        EXPECT_EQ(first, c.firstGreenRow) << "level " << c.level;
    }
}

// The deep receiver's row is a wedge on the ground left of the bar, its tip
// on the line's two rows there; every other pixel is as without it.
TEST(SpectrumPainter, TheDeepReceiversRowIsMarkedLeftOfTheBarAndNothingElseChanges) {
    for (int row : {367, 450, 459}) {
        SpectrumPainter plain, marked;
        SpectrumFrame frame = fixedFrame();
        frame.squelchThreshold = row;
        const QImage without = painted(plain, QSize(1100, 700), frame);
        frame.deepReachRow = row;
        const QImage with = painted(marked, QSize(1100, 700), frame);
        const int Y = 700 - 518;
        int differing = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) == without.pixel(x, y)) continue;
                ++differing;
                const int half = 4 - x;  // the wedge: rows row-1-half to row+half at column x
                EXPECT_TRUE(x >= 1 && x <= 4 && y >= Y + row - 1 - half && y <= Y + row + half) << x << "," << y;
                EXPECT_EQ(with.pixelColor(x, y), kYellow) << x << "," << y;
            }
        EXPECT_EQ(differing, 8 + 6 + 4 + 2) << "row " << row;
        EXPECT_EQ(with.pixelColor(4, Y + row), kYellow);  // the tip, beside the line
        EXPECT_EQ(with.pixelColor(5 + 10, Y + row), kYellow);
    }
}

TEST(SpectrumPainter, EveryPaintAddsItsRowOnTop) {
    SpectrumPainter painter;
    for (int n = 1; n <= 3; ++n) {
        SpectrumFrame frame;
        frame.row = rowOf(n);
        const QImage image = painted(painter, QSize(927, 518), frame);
        if (n == 3) {
            EXPECT_EQ(image.pixelColor(70, 370), QColor(3, 10, 40));
            EXPECT_EQ(image.pixelColor(70, 372), QColor(1, 10, 40));
            EXPECT_EQ(image.pixelColor(70, 373), QColor(0, 0, 0));
        }
    }
    // A paint without a row leaves the waterfall as it was.
    QImage image(927, 518, QImage::Format_RGB32);
    {
        QPainter p(&image);
        painter.paint(p, image.size(), SpectrumFrame{}, false);
    }
    EXPECT_EQ(image.pixelColor(70, 370), QColor(3, 10, 40));
}

// The main window on a station with memory ports.
class DisplayOnStation : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        window = std::make_unique<MainWindow>();
        bindSpectrumDisplay(*window, *station, [this] { ++dialogsOpened; });
        window->resize(927, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        dy = window->clientArea().height() - 518;
    }
    void TearDown() override {
        window.reset();
        StationFixture::TearDown();
    }
    QWidget& client() { return window->clientArea(); }
    void move(int x, int y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), client().mapToGlobal(QPointF(x, y)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&client(), &event);
    }

    std::unique_ptr<MainWindow> window;
    int dialogsOpened = 0;
    int dy = 0;
};

TEST_F(DisplayOnStation, AClickOnTheBarSetsTheSquelch) {
    QTest::mouseClick(&client(), Qt::LeftButton, {}, QPoint(10, dy + 400));
    EXPECT_EQ(station->modem.squelchThreshold, 400);
    QTest::mouseClick(&client(), Qt::LeftButton, {}, QPoint(10, dy + 460));  // below the bar
    EXPECT_EQ(station->modem.squelchThreshold, 400);
}

TEST_F(DisplayOnStation, ANotchDraggedBeyondTheEdgeStopsThereAndShowsThere) {
    runCommand(*station, 4701);  // notch 1 on, at column 75
    QTest::mousePress(&client(), Qt::LeftButton, {}, QPoint(75, dy + 400));
    move(200, dy + 400);
    EXPECT_EQ(station->receiver->notches[0].notchPosition, 200);
    move(600, dy + 420);
    EXPECT_EQ(station->receiver->notches[0].notchPosition, 355);
    QTest::mouseRelease(&client(), Qt::LeftButton, {}, QPoint(600, dy + 420));
    EXPECT_FALSE(station->receiver->notches[0].notchDragging);
    move(100, dy + 400);  // no longer held
    EXPECT_EQ(station->receiver->notches[0].notchPosition, 355);

    // The next paint draws the marker at its new place: lines at 353 and 357.
    const QImage shown = client().grab().toImage();
    EXPECT_EQ(shown.pixelColor(353, dy + 400), kNotch1);
    EXPECT_NE(shown.pixelColor(73, dy + 400), kNotch1);
}

TEST_F(DisplayOnStation, RightClicksInTheDisplayAndOnTheNotchButtonsOpenTheDialog) {
    QTest::mouseClick(&client(), Qt::RightButton, {}, QPoint(100, dy + 400));
    EXPECT_EQ(dialogsOpened, 1);
    QTest::mouseClick(&client(), Qt::RightButton, {}, QPoint(20, dy + 400));  // the squelch bar
    QTest::mouseClick(&client(), Qt::RightButton, {}, QPoint(600, 100));      // not the display
    EXPECT_EQ(dialogsOpened, 1);
    QTest::mouseClick(&client(), Qt::RightButton, {}, QPoint(214, dy + 500));  // between notch buttons 1 and 2
    EXPECT_EQ(dialogsOpened, 2);
    for (int id : {4701, 4702, 4703}) QTest::mouseClick(window->button(id), Qt::RightButton);
    EXPECT_EQ(dialogsOpened, 5);
    QTest::mouseClick(window->button(309), Qt::RightButton);  // TX has no right click
    EXPECT_EQ(dialogsOpened, 5);
    // A left click on a notch button still switches the notch.
    window->onCommand = [this](int id) { runCommand(*station, id); };
    QTest::mouseClick(window->button(4702), Qt::LeftButton);
    EXPECT_TRUE(station->receiver->notches[1].notchOn);
}

TEST_F(DisplayOnStation, ATickOfTheWaterfallAddsTwoRows) {
    int n = 0;
    window->displayFrame = [&n] {
        SpectrumFrame frame;
        frame.row = rowOf(++n);
        return frame;
    };
    QApplication::processEvents();
    const WaterfallRows& rows = window->spectrumPainter().rows();
    for (int tick = 0; tick < 2; ++tick) {
        const Pixel top = rows.row(0)[0];
        window->repaintDisplay();
        QApplication::processEvents();
        EXPECT_EQ(rows.row(2)[0], top) << "tick " << tick;
        EXPECT_NE(rows.row(1)[0], top) << "tick " << tick;
    }

    // The slider's own repaint does not touch the waterfall.
    const Pixel top = rows.row(0)[0];
    window->brightnessSlider().setValue(77);
    window->brightnessSlider().repaint();
    QApplication::processEvents();
    EXPECT_EQ(rows.row(0)[0], top);
}

// A steady tone in bin `bin` for some seconds, received as from the sound
// card; then a tick of the waterfall. Returns the newest row shown.
std::vector<Pixel> hearToneThenTick(Station& station, MainWindow& window, int bin, double seconds) {
    std::vector<float> samples(256);
    const double hz = bin * 8000.0 / 16384.0;
    for (std::int64_t n = 0; n < static_cast<std::int64_t>(seconds * 8000); n += 256) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n + static_cast<std::int64_t>(i)) / 8000.0));
        receiveAudio(station, samples);
    }
    window.repaintDisplay();
    QApplication::processEvents();
    const auto row = window.spectrumPainter().rows().row(0);
    return {row.begin(), row.end()};
}

// The waterfall and its peak marker show the band whichever receiver
// decodes: with the deep receiver from the start (as verevav.ini chooses
// it), and after switching receivers while the program runs.
TEST_F(DisplayOnStation, TheWaterfallShowsTheBandWhicheverReceiverDecodes) {
    const Pixel black = pixelOf(0, 0, 0);
    struct Step { int receiverItem; int bin; };
    station->modem.receiver = ReceiverKind::Deep;
    for (const Step step : {Step{0, 3100}, Step{kStandardReceiverItem, 3150}, Step{kDeepReceiverItem, 3200},
                            Step{kStandardReceiverItem, 3060}}) {
        if (step.receiverItem) runCommand(*station, step.receiverItem);
        const std::vector<Pixel> row = hearToneThenTick(*station, *window, step.bin, 3.0);
        const auto column = static_cast<std::size_t>(step.bin - kWaterfallFirstBin);
        EXPECT_EQ(row[column], kMarkerYellow) << "bin " << step.bin;
        EXPECT_EQ(std::count(row.begin(), row.end(), kMarkerYellow), 1) << "bin " << step.bin;
        EXPECT_NE(row[column - 1], black) << "bin " << step.bin;  // the tone's own brightness beside the marker
    }
}

}  // namespace
}  // namespace verevav
