// The picture windows on a station with in-memory ports, wired to the core
// as the desktop station wires them: the receive window draws the lines the
// receiver stored, its buttons reach the core, "Save Pic" writes a JPEG of
// the picture's own size; the send window shows the loaded picture with its
// progress marks; Qt's loader reads the usual formats and refuses the rest.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "app/picture/picture_jpeg.h"
#include "app/picture/qt_picture_loader.h"
#include "app/window/image_receive_window.h"
#include "app/window/remote_image_send_window.h"
#include "station/picture_windows.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

// The receiver as after an announcement in `mode`, with every row of the
// line store bright in the right half of the picture and dark in the left
// (each colour third alike), drawn as the core draws it.
PictureReceiver& receiveHalves(PictureRecords& picture, PictureMode mode) {
    picture.modes = pictureModeFlags(mode);
    picture.receiver = std::make_unique<PictureReceiver>();
    PictureReceiver& rx = *picture.receiver;
    openPictureReceiver(rx, picture.modes);
    picture.receiveWindowOpen = true;
    const int w = rx.pictureWidth;
    const int thirds = picture.modes.kapFax ? 1 : 3;
    for (int r = 0; r <= rx.pictureHeight; ++r)
        for (int c = 0; c < thirds; ++c)
            for (int k = w / 2; k < w; ++k)
                for (int s = 0; s < 10; ++s)
                    rx.lineStore[static_cast<std::size_t>(r * rx.samplesPerLine + 10 * (c * w + k) + s)] = 255;
    renderPicture(rx, picture.modes);
    rx.completedLines = rx.pictureHeight;
    return rx;
}

using PictureWindows = StationFixture;

TEST_F(PictureWindows, ReceiveWindowDrawsStoredLinesAndItsButtonsReachTheCore) {
    PictureRecords& picture = station->protocol.picture;
    PictureReceiver& rx = receiveHalves(picture, PictureMode::LoRes);
    ImageReceiveWindow window(picture);
    window.onButton = [&](int id) {
        pictureReceiverButton(*station, id);
        window.refresh();
    };
    window.show();
    // The window's own timer picks the lines up; LoRes is shown four times over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownPicture().pixel(630, 200) == kWhite; }, 5000));
    EXPECT_EQ(window.shownPicture().size(), QSize(640, 480));
    EXPECT_EQ(window.shownPicture().pixel(10, 200), kBlack);
    EXPECT_EQ(window.shownPicture().pixel(319, 200), kBlack);
    EXPECT_EQ(window.shownPicture().pixel(320, 479), kWhite);

    // "<" moves the picture one pixel (four on the screen) to the left.
    window.button(kFirstPhaseButton)->click();
    EXPECT_EQ(rx.phaseShift, 1);
    EXPECT_EQ(window.shownPicture().pixel(317, 200), kWhite);
    EXPECT_EQ(window.shownPicture().pixel(315, 200), kBlack);
    // "\\\" straightens by -100: row r moves by -10 r samples, a pixel a row.
    window.button(kLastSlantButton)->click();
    EXPECT_EQ(rx.slant, -100);

    // Start/Stop of another mode: capture toggled and that mode's size, picture kept.
    const bool capturing = rx.pictureCapture;
    window.button(kHdStartStop)->click();
    EXPECT_NE(rx.pictureCapture, capturing);
    EXPECT_EQ(rx.pictureWidth, 640);
    EXPECT_TRUE(picture.modes.hd);
}

TEST_F(PictureWindows, ReceiveWindowButtonsCarryTheirLabels) {
    PictureRecords& picture = station->protocol.picture;
    receiveHalves(picture, PictureMode::HiRes);
    ImageReceiveWindow window(picture);
    const std::pair<int, const char*> labels[] = {
        {320, "Hi-res pic Start/Stop"}, {3215, "HD pic Start/Stop"}, {3217, "Lo-res pic Start/Stop"},
        {3218, "KAP-FAX Start/Stop"},   {3219, "CAL CHECK"},         {3208, "Save Pic"},
        {5000, "<"},   {5001, "<<"},    {5002, "<<<"}, {5003, ">"},   {5004, ">>"},     {5005, ">>>"},
        {5006, "/"},   {5007, "//"},    {5008, "///"}, {5009, "\\"}, {5010, "\\\\"}, {5011, "\\\\\\"},
    };
    for (const auto& [id, label] : labels) {
        ASSERT_NE(window.button(id), nullptr) << id;
        EXPECT_EQ(window.button(id)->text(), label) << id;
    }
    EXPECT_EQ(window.windowTitle(), "Image Receive");
}

TEST_F(PictureWindows, SavePicAndARightClickAskToSaveClosingClearsThePictureAndCaptureGoesOn) {
    PictureRecords& picture = station->protocol.picture;
    PictureReceiver& rx = receiveHalves(picture, PictureMode::LoRes);
    ImageReceiveWindow window(picture);
    int saves = 0;
    window.onSave = [&] { ++saves; };
    window.onClosed = [&] { closePictureReceiveWindow(*station); };
    window.show();
    window.button(kSavePicButton)->click();
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(saves, 2);

    rx.pictureCapture = true;
    window.close();
    EXPECT_FALSE(picture.receiveWindowOpen);
    EXPECT_TRUE(rx.pictureCapture);
    EXPECT_EQ(rx.receivedPicture[static_cast<std::size_t>(60 * 160 + 150)], 0u);
}

TEST(PictureJpeg, SavedWithJpgAppendedAtTheModesOwnSize) {
    QTemporaryDir folder;
    struct Case { PictureMode mode; const char* chosen; const char* written; int width; int height; };
    const Case cases[] = {
        {PictureMode::LoRes, "photo", "photo.jpg", 160, 120},
        {PictureMode::HiRes, "photo.jpg", "photo.jpg.jpg", 320, 240},
        {PictureMode::Hd, "hd", "hd.jpg", 640, 480},
        {PictureMode::KapFax, "fax", "fax.jpg", 640, 480},
    };
    for (const Case& c : cases) {
        PictureRecords picture;
        const PictureReceiver& rx = receiveHalves(picture, c.mode);
        const auto path = savePictureJpeg(rx, folder.filePath(c.chosen));
        ASSERT_TRUE(path) << c.chosen;
        EXPECT_EQ(*path, folder.filePath(c.written));
        QImageReader reader(*path);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << c.written;
        EXPECT_EQ(back.size(), QSize(c.width, c.height)) << c.written;
        // Quality 100 keeps the halves: dark left, bright right, in every colour.
        const QRgb left = back.pixel(c.width / 8, c.height / 2);
        const QRgb right = back.pixel(c.width * 7 / 8, c.height / 2);
        EXPECT_LT(qRed(left) + qGreen(left) + qBlue(left), 10) << c.written;
        EXPECT_GT(qRed(right) + qGreen(right) + qBlue(right), 3 * 250) << c.written;
    }
    // A folder that is not there: nothing written, and said so to the caller.
    PictureRecords picture;
    EXPECT_FALSE(savePictureJpeg(receiveHalves(picture, PictureMode::LoRes), folder.filePath("none/photo")));
}

TEST_F(PictureWindows, SendWindowShowsTheLoadedPictureWithItsMarksAndClosingReachesTheCore) {
    PictureRecords& picture = station->protocol.picture;
    picture.send.sendWindowOpen = true;
    RemoteImageSendWindow window(picture.send);
    EXPECT_EQ(window.windowTitle(), "Remote Image Send");
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(window.shownPicture().pixel(100, 100), kBlack);  // nothing loaded yet

    RgbPicture red{640, 480, std::vector<std::uint32_t>(640 * 480, 0xFF0000u)};
    for (int y = 0; y < 480; ++y) red.pixels[static_cast<std::size_t>(y * 640)] = 0x0000FFu;  // a blue left column
    picture.send.buffer = std::make_unique<PictureSendBuffer>(sendBufferFrom(red));
    picture.send.strip.clear();
    picture.send.strip.pixels[50 * ProgressStrip::kWidth] = 0x00FF00u;
    const QImage shown = window.shownPicture();
    EXPECT_EQ(shown.pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(0, 479), 0xFF0000FFu);
    EXPECT_EQ(shown.pixel(630, 50), 0xFF00FF00u);  // a mark down the right edge
    EXPECT_EQ(shown.pixel(630, 51), kBlack);        // the strip is black where no line was sent

    window.onClosed = [&] { closeRemotePictureSend(*station); };
    window.show();
    window.close();
    EXPECT_FALSE(picture.send.sendWindowOpen);
    EXPECT_FALSE(picture.send.buffer);
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), "remote picture send: closed"), 1);
}

// A GIF without compression: every pixel's code follows a clear code, so
// the code size stays at three bits for a four-colour palette.
QByteArray makeGif(int width, int height, const std::array<QRgb, 4>& palette, const std::vector<int>& indices) {
    QByteArray out("GIF89a");
    auto word = [&out](int v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    word(width);
    word(height);
    out.append(char(0x81)).append(char(0)).append(char(0));  // a global table of 4 colours
    for (QRgb c : palette) out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    out.append(',');
    word(0);
    word(0);
    word(width);
    word(height);
    out.append(char(0)).append(char(2));  // no local table; LZW minimum code size 2
    QByteArray data;
    unsigned bits = 0;
    int count = 0;
    auto code = [&](unsigned v) {
        bits |= v << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i : indices) {
        code(4);
        code(static_cast<unsigned>(i));
    }
    code(5);
    if (count > 0) data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(';');
    return out;
}

TEST(QtPictureLoader, ReadsTheCommonFormatsAndRefusesWhatIsNoWholePicture) {
    QTemporaryDir folder;
    // 4 x 2: red, green, blue, white over black, grey, yellow, cyan.
    const QRgb colours[8] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                             0xFF000000u, 0xFF808080u, 0xFFFFFF00u, 0xFF00FFFFu};
    QImage image(4, 2, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i) image.setPixel(i % 4, i / 4, colours[i]);
    QImage big(64, 48, QImage::Format_RGB32);
    big.fill(0xFF3366CCu);
    ASSERT_TRUE(image.save(folder.filePath("p.png")));
    ASSERT_TRUE(image.save(folder.filePath("p.bmp")));
    ASSERT_TRUE(big.save(folder.filePath("p.jpg"), "JPEG", 100));
    {
        QFile gif(folder.filePath("p.gif"));
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        gif.write(makeGif(4, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}, {0, 1, 2, 3, 3, 2, 1, 0}));
    }
    QtPictureLoader loader;
    for (const char* name : {"p.png", "p.bmp"}) {
        const LoadedPicture p = loader.decode(folder.filePath(name).toStdString());
        ASSERT_TRUE(p.ok()) << name << ": " << p.error;
        ASSERT_EQ(p.picture.width, 4);
        ASSERT_EQ(p.picture.height, 2);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(p.picture.pixels[static_cast<std::size_t>(i)], colours[i] & 0xFFFFFFu) << name << i;
    }
    const LoadedPicture gif = loader.decode(folder.filePath("p.gif").toStdString());
    ASSERT_TRUE(gif.ok()) << gif.error;
    EXPECT_EQ(gif.picture.pixels, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFFFF,
                                                              0x0000FF, 0x00FF00, 0xFF0000}));
    const LoadedPicture jpeg = loader.decode(folder.filePath("p.jpg").toStdString());
    ASSERT_TRUE(jpeg.ok()) << jpeg.error;
    EXPECT_EQ(jpeg.picture.width, 64);
    EXPECT_NEAR(static_cast<int>((jpeg.picture.pixels[100] >> 8) & 0xFF), 0x66, 3);
    // And through the core to the send size.
    EXPECT_EQ(loadPicture(loader, folder.filePath("p.gif").toStdString()).picture.width, 640);

    // Cut-off copies of each, a text file, an empty file and none at all.
    for (const char* name : {"p.png", "p.bmp", "p.jpg", "p.gif"}) {
        QFile whole(folder.filePath(name));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile cut(folder.filePath(QString("cut-") + name));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.size() * 2 / 3));
    }
    {
        QFile text(folder.filePath("notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("This is a note, not a picture.\n");
        QFile empty(folder.filePath("empty.jpg"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    // A few bytes that declare a picture of hundreds of megabytes (the BMP
    // header's size Qt does not tell, but its rows are missing), and a pipe
    // that nobody writes to, in a picture's place.
    {
        QFile xbm(folder.filePath("huge.xbm"));
        ASSERT_TRUE(xbm.open(QIODevice::WriteOnly));
        xbm.write("#define huge_width 5790\n#define huge_height 5790\nstatic char huge_bits[] = {\n0x00 };\n");
        QFile bmp(folder.filePath("huge.bmp"));
        ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
        QByteArray header("BM", 2);
        for (quint32 v : {54u, 0u, 54u, 40u, 26000u, 26000u}) header.append(reinterpret_cast<const char*>(&v), 4);
        header.append("\x01\x00\x18\x00", 4).append(QByteArray(24, '\0'));
        bmp.write(header);
    }
    ASSERT_EQ(::mkfifo(folder.filePath("pipe.png").toLocal8Bit().constData(), 0600), 0);
    struct Refused { const char* name; const char* says; };
    const Refused refused[] = {
        {"cut-p.png", "truncated"}, {"cut-p.bmp", "truncated"}, {"cut-p.jpg", "truncated"},
        {"cut-p.gif", "truncated"}, {"notes.png", "not a picture"}, {"empty.jpg", "not a picture"},
        {"missing.png", "cannot be read"}, {"huge.xbm", "too large"}, {"huge.bmp", "truncated BMP"},
        {"pipe.png", "cannot be read"},
    };
    for (const Refused& r : refused) {
        const LoadedPicture p = loader.decode(folder.filePath(r.name).toStdString());
        EXPECT_FALSE(p.ok()) << r.name;
        EXPECT_NE(p.error.find(r.says), std::string::npos) << r.name << ": " << p.error;
    }
}

}  // namespace
}  // namespace verevav
