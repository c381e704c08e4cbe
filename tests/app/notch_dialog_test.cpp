// Dialog 1013 "Notch Width": the trackbars take the notches' widths and
// depths within their ranges, the notches follow them live by their scroll
// codes (widths by arrow keys and drags, depths only by drags), and the
// caption shows the result.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/window/notch_dialog.h"

namespace verevav {
namespace {

QString caption(const NotchBank& bank) { return QString::fromStdString(notchDialogCaption(bank)); }

TEST(NotchDialog, OpensWithTheNotchesWithinTheRangesAndTheirPictures) {
    NotchBank bank = defaultNotches();
    bank[1].notchWidth = 40;  // beyond the range: read back as 30
    bank[2].notchDepth = 10;
    NotchDialog dialog(bank);
    EXPECT_EQ(bank[1].notchWidth, 30);
    EXPECT_EQ(dialog.windowTitle(), "Notch Widths 3  30  3                  Notch Depths 26dB  26dB  20dB");
    for (int i = 0; i < 3; ++i) {
        QSlider& width = dialog.widthTrackbar(i);
        QSlider& depth = dialog.depthTrackbar(i);
        EXPECT_EQ(width.orientation(), Qt::Horizontal);
        EXPECT_EQ(std::pair(width.minimum(), width.maximum()), std::pair(1, 30));
        EXPECT_EQ(std::pair(width.singleStep(), width.pageStep()), std::pair(1, 1));
        EXPECT_EQ(depth.orientation(), Qt::Vertical);
        EXPECT_EQ(std::pair(depth.minimum(), depth.maximum()), std::pair(1, 20));
        EXPECT_EQ(width.value(), bank[static_cast<std::size_t>(i)].notchWidth);
        EXPECT_EQ(depth.value(), bank[static_cast<std::size_t>(i)].notchDepth);
        EXPECT_EQ(width.objectName().toInt(), NotchDialog::kWidthTrackbars[static_cast<std::size_t>(i)]);
        for (int picture : {NotchDialog::kWidthPictures[static_cast<std::size_t>(i)],
                            NotchDialog::kDepthPictures[static_cast<std::size_t>(i)]}) {
            auto* label = dialog.findChild<QLabel*>(QString::number(picture));
            ASSERT_NE(label, nullptr) << picture;
            EXPECT_FALSE(label->pixmap().isNull()) << picture;
        }
    }
    // Notch 3's width trackbar is under notch 1's, and its depth trackbar to the right.
    EXPECT_GT(dialog.widthTrackbar(2).y(), dialog.widthTrackbar(0).y());
    EXPECT_GT(dialog.depthTrackbar(2).x(), dialog.depthTrackbar(0).x());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog.findChildren<QPushButton*>().isEmpty()) << "changes are live: no OK, no Cancel";
}

TEST(NotchDialog, WidthsFollowArrowKeysAndDragsNotPageKeys) {
    NotchBank bank = defaultNotches();
    NotchDialog dialog(bank);
    QTest::keyClick(&dialog.widthTrackbar(1), Qt::Key_Right);
    EXPECT_EQ(bank[1].notchWidth, 4);
    EXPECT_EQ(dialog.windowTitle(), caption(bank));

    // Page keys move the thumb, but the widths follow only at the next step.
    QTest::keyClick(&dialog.widthTrackbar(0), Qt::Key_PageUp);
    EXPECT_EQ(dialog.widthTrackbar(0).value(), 4);
    EXPECT_EQ(bank[0].notchWidth, 3);
    QTest::keyClick(&dialog.widthTrackbar(2), Qt::Key_Left);
    EXPECT_EQ(bank[2].notchWidth, 2);
    EXPECT_EQ(bank[0].notchWidth, 4) << "every step reads all three trackbars";

    // Dragging a thumb.
    dialog.widthTrackbar(2).setSliderDown(true);
    dialog.widthTrackbar(2).setSliderPosition(17);
    EXPECT_EQ(bank[2].notchWidth, 17);
    EXPECT_EQ(dialog.windowTitle(), "Notch Widths 4  4  17                  Notch Depths 26dB  26dB  26dB");
}

TEST(NotchDialog, DepthsFollowOnlyADraggedThumb) {
    NotchBank bank = defaultNotches();
    NotchDialog dialog(bank);
    const QString before = dialog.windowTitle();
    // The arrow keys move the thumb (up lowers the depth, the lowest at the top) but not the depth.
    QTest::keyClick(&dialog.depthTrackbar(0), Qt::Key_Up);
    QTest::keyClick(&dialog.depthTrackbar(0), Qt::Key_Up);
    EXPECT_EQ(dialog.depthTrackbar(0).value(), 18);
    EXPECT_EQ(bank[0].notchDepth, 20);
    EXPECT_EQ(dialog.windowTitle(), before);

    // A drag of another thumb reads all three.
    dialog.depthTrackbar(1).setSliderDown(true);
    dialog.depthTrackbar(1).setSliderPosition(10);
    EXPECT_EQ(bank[1].notchDepth, 10);
    EXPECT_EQ(bank[0].notchDepth, 18);
    EXPECT_EQ(dialog.windowTitle(), "Notch Widths 3  3  3                  Notch Depths 25dB  20dB  26dB");
}

TEST(NotchDialog, SliderActionsAreTheTrackbarsScrollCodes) {
    EXPECT_EQ(trackbarCode(QAbstractSlider::SliderSingleStepSub), TrackbarCode::LineUp);
    EXPECT_EQ(trackbarCode(QAbstractSlider::SliderSingleStepAdd), TrackbarCode::LineDown);
    EXPECT_EQ(trackbarCode(QAbstractSlider::SliderPageStepSub), TrackbarCode::PageUp);
    EXPECT_EQ(trackbarCode(QAbstractSlider::SliderPageStepAdd), TrackbarCode::PageDown);
    EXPECT_EQ(trackbarCode(QAbstractSlider::SliderMove), TrackbarCode::ThumbTrack);
    EXPECT_EQ(trackbarCode(QAbstractSlider::SliderToMinimum), TrackbarCode::Top);
    EXPECT_EQ(trackbarCode(QAbstractSlider::SliderToMaximum), TrackbarCode::Bottom);
}

}  // namespace
}  // namespace verevav
