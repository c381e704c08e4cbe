// picture-encode and picture-decode as a user runs them: exit codes and
// messages, the picture formats read, the WAV written, and pictures that
// come back through files, pipes and the channel.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/read_file.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_folder.h"
#include "tools/picture_files.h"

namespace verevav {
namespace {

namespace fs = std::filesystem;

// A test picture: colour bars over the top half, a grey ramp below.
RgbPicture testPicture(int w, int h) {
    RgbPicture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h))};
    const std::uint32_t bars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto grey = static_cast<std::uint32_t>(255 * x / (w - 1));
            p.pixels[static_cast<std::size_t>(y * w + x)] = y < h / 2 ? bars[8 * x / w] : 0x010101u * grey;
        }
    return p;
}

std::vector<unsigned char> rgbBytes(const RgbPicture& p) {
    std::vector<unsigned char> out;
    for (std::uint32_t v : p.pixels) {
        out.push_back(static_cast<unsigned char>(v >> 16));
        out.push_back(static_cast<unsigned char>(v >> 8));
        out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

class PictureTool : public ::testing::Test {
protected:
    TempFolder dir{"verevav-picture"};
    void SetUp() override {
        const RgbPicture p = testPicture(320, 240);
        const std::vector<unsigned char> rgb = rgbBytes(p);
        stbi_write_png(file("in.png").c_str(), 320, 240, 3, rgb.data(), 320 * 3);
    }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    Outcome shell(const std::string& commandLine) const { return runShell(commandLine); }
    Outcome run(const std::string& args) const { return shell(std::string(VEREVAV_MODEM_TOOL) + " " + args); }
    static std::string tool() { return VEREVAV_MODEM_TOOL; }

    static RgbPicture readPng(const std::string& path) {
        tools::StbPictureLoader loader;
        return loader.decode(path).picture;
    }
};

TEST_F(PictureTool, UsageErrors) {
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"picture-encode in.png -o out.wav", "--mode"},
        {"picture-encode --mode X in.png -o out.wav", "--mode"},
        {"picture-encode --mode S in.png", "-o"},
        {"picture-encode --mode S -o out.wav", "one picture"},
        {"picture-encode --mode S in.png in.png -o out.wav", "one picture"},
        {"picture-decode --mode V -o out.png", "one WAV"},
        {"picture-decode --mode V --phase x in.wav -o out.png", "--phase"},
        {"picture-decode --mode V --slant 9999999 in.wav -o out.png", "--slant"},
        {"picture-decode --mode V in.wav", "-o"},
    };
    for (const Case& c : cases) {
        const Outcome o = shell("cd " + dir.path().string() + " && " + tool() + " " + c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << ": " << o.err;
    }
    EXPECT_EQ(run("picture-encode --help").exitCode, 0);
    EXPECT_EQ(run("picture-decode --help").exitCode, 0);
}

// A file that is not a picture, or is cut off, is refused with a message that
// says so, and no audio is written.
TEST_F(PictureTool, BadPicturesAreRefusedAndNothingIsSent) {
    const std::string png = readFile(dir / "in.png");
    std::vector<unsigned char> rgb = rgbBytes(testPicture(64, 48));
    stbi_write_jpg(file("in.jpg").c_str(), 64, 48, 3, rgb.data(), 90);
    const std::string jpg = readFile(dir / "in.jpg");
    std::ofstream(file("text.png")) << "just some text, not a picture\n";
    std::ofstream(file("empty.png"));
    std::ofstream(file("cut.png"), std::ios::binary) << png.substr(0, png.size() / 2);
    std::ofstream(file("cut.jpg"), std::ios::binary) << jpg.substr(0, jpg.size() * 2 / 3);
    struct Case {
        std::string name;
        std::string message;
    };
    const Case cases[] = {{"text.png", "not a picture"}, {"empty.png", "not a picture"},
                          {"cut.png", "truncated"},      {"cut.jpg", "truncated"},
                          {"missing.png", "cannot be read"}};
    for (const Case& c : cases) {
        const Outcome o = run("picture-encode --mode S " + file(c.name) + " -o " + file("out.wav"));
        EXPECT_EQ(o.exitCode, 2) << c.name;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.name << ": " << o.err;
        EXPECT_NE(o.err.find("nothing sent"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(file("out.wav"))) << c.name;
    }
    const Outcome o = run("picture-decode --mode S " + file("text.png") + " -o " + file("out.png"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_FALSE(fs::exists(file("out.png")));
}

std::string little16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string little32(unsigned v) { return little16(v & 0xFFFF) + little16(v >> 16); }

// A BMP file header and information header for a 24-bit picture, without its rows.
std::string bmpHeader(unsigned width, unsigned height) {
    return "BM" + little32(54 + width * height * 3) + little32(0) + little32(54) + little32(40) + little32(width) +
           little32(height) + little16(1) + little16(24) + little32(0) + little32(0) + little32(2835) +
           little32(2835) + little32(0) + little32(0);
}

// A 1 x 1 GIF whose one pixel is palette entry 0, white; its screen may be larger.
std::string gif(unsigned screenWidth = 1, unsigned screenHeight = 1) {
    return "GIF89a" + little16(screenWidth) + little16(screenHeight) +
           std::string("\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 25);
}

// A few bytes of header can declare a picture of gigabytes, and a file cut
// short is decoded as if the rest were black or grey: both are refused before
// anything is decoded. Anyone on the air may put such a file into the shared
// folder and ask for it as a picture.
TEST_F(PictureTool, HugeOrCutPicturesAreRefusedBeforeDecoding) {
    std::vector<unsigned char> rgb = rgbBytes(testPicture(32, 24));
    stbi_write_bmp(file("p.bmp").c_str(), 32, 24, 3, rgb.data());
    stbi_write_jpg(file("p.jpg").c_str(), 32, 24, 3, rgb.data(), 90);
    const std::string bmp = readFile(dir / "p.bmp");
    const std::string jpg = readFile(dir / "p.jpg");
    // A JPEG with a comment holding an end-of-image marker, cut inside its
    // picture data: its last bytes look like a whole file's.
    const std::size_t scan = jpg.find("\xFF\xDA");
    const std::string jpgCut = jpg.substr(0, scan) + "\xFF\xFE" + std::string("\x00\x04\xFF\xD9", 4) +
                               jpg.substr(scan, 40);
    struct Case {
        std::string name, bytes, says;
    };
    const Case cases[] = {
        {"huge.bmp", bmpHeader(26000, 26000), "too large"},             // 54 bytes for 2 GB of pixels
        {"wide.bmp", bmpHeader(16000, 2000) + std::string(64, '\0'), "too large"},  // each side fits, not the area
        {"huge.gif", gif(65535, 65535), "too large"},
        {"huge.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 26000 +X 26000\n", "not a picture"},
        {"huge.ppm", "P6\n26000 26000\n255\n", "not a picture"},
        {"cut.bmp", bmp.substr(0, bmp.size() * 2 / 3), "truncated BMP"},
        {"cut.gif", gif().substr(0, 33), "truncated GIF"},
        {"cut2.jpg", jpgCut, "truncated JPEG"},
    };
    tools::StbPictureLoader loader;
    for (const Case& c : cases) {
        std::ofstream(file(c.name), std::ios::binary) << c.bytes;
        const LoadedPicture p = loader.decode(file(c.name));
        EXPECT_FALSE(p.ok()) << c.name;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.name << ": " << p.error;
    }
    EXPECT_TRUE(loader.decode(file("p.bmp")).ok());
    std::ofstream(file("p.gif"), std::ios::binary) << gif();
    EXPECT_TRUE(loader.decode(file("p.gif")).ok());

    // The tool says so in one line and writes nothing.
    const Outcome o = run("picture-encode --mode S " + file("huge.bmp") + " -o " + file("out.wav"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("too large a picture (26000 x 26000 pixels"), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_FALSE(fs::exists(file("out.wav")));
}

TEST_F(PictureTool, ReadsPngJpegBmpAndGif) {
    const std::vector<unsigned char> rgb = rgbBytes(testPicture(32, 24));
    stbi_write_bmp(file("p.bmp").c_str(), 32, 24, 3, rgb.data());
    stbi_write_jpg(file("p.jpg").c_str(), 32, 24, 3, rgb.data(), 95);
    // A 1 x 1 GIF whose one pixel is palette entry 0, white.
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                                 ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
    std::ofstream(file("p.gif"), std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    tools::StbPictureLoader loader;
    for (const char* name : {"in.png", "p.bmp", "p.jpg", "p.gif"}) {
        const LoadedPicture p = loadPicture(loader, file(name));
        ASSERT_TRUE(p.ok()) << name << ": " << p.error;
        EXPECT_EQ(p.picture.width, 640);
        EXPECT_EQ(p.picture.height, 480);
    }
    EXPECT_EQ(loadPicture(loader, file("p.gif")).picture.pixels[1000], 0xFFFFFFu);
    EXPECT_EQ(loadPicture(loader, file("p.bmp")).picture.pixels[0], 0xFFFFFFu);  // the first bar
}

// Mean squared difference of one receiver row against the stretched picture.
double rowError(const RgbPicture& got, const RgbPicture& want, int row) {
    double sum = 0;
    for (int x = 0; x < got.width; ++x)
        for (int shift : {0, 8, 16}) {
            const double d = static_cast<double>((got.pixels[static_cast<std::size_t>(row * got.width + x)] >> shift) & 0xFF) -
                             static_cast<double>((want.pixels[static_cast<std::size_t>(row * want.width + x)] >> shift) & 0xFF);
            sum += d * d;
        }
    return sum / (3.0 * got.width);
}

TEST_F(PictureTool, LoResRoundTripThroughFiles) {
    ASSERT_EQ(run("picture-encode --mode S " + file("in.png") + " -o " + file("s.wav")).exitCode, 0);
    SF_INFO info{};
    SNDFILE* f = sf_open(file("s.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    EXPECT_EQ(info.frames, 119 * 4800 + 1);  // up to the start of the last line

    ASSERT_EQ(run("picture-decode --mode S --phase 13 " + file("s.wav") + " -o " + file("s.png")).exitCode, 0);
    const RgbPicture got = readPng(file("s.png"));
    ASSERT_EQ(got.width, 160);
    ASSERT_EQ(got.height, 120);
    const RgbPicture want = stretchAreaAverage(testPicture(320, 240), 160, 120);
    // The bars come back clean (full levels survive the demodulator's range);
    // the last row never came and is black.
    EXPECT_LT(rowError(got, want, 20), 40 * 40);
    for (int x = 0; x < 160; ++x) EXPECT_EQ(got.pixels[static_cast<std::size_t>(119 * 160 + x)], 0u);

    // Without the phase the picture sits 13 pixels further right.
    ASSERT_EQ(run("picture-decode --mode S " + file("s.wav") + " -o " + file("s0.png")).exitCode, 0);
    const RgbPicture unshifted = readPng(file("s0.png"));
    EXPECT_EQ(unshifted.pixels[static_cast<std::size_t>(20 * 160 + 13 + 30)], got.pixels[static_cast<std::size_t>(20 * 160 + 30)]);
}

TEST_F(PictureTool, AShortFileLeavesTheRestBlackAndPipesWork) {
    // Through pipes and the channel, cut off after 50 lines: rows from 50 on stay black.
    const std::string cut = std::to_string(44 + 4 * 50 * 4800);
    const Outcome o = shell(tool() + " picture-encode --mode S " + file("in.png") + " -o - | " + tool() +
                            " channel --snr 10 - -o - | head -c " + cut + " | " + tool() +
                            " picture-decode --mode S --phase 13 - -o " + file("cut.png"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const RgbPicture got = readPng(file("cut.png"));
    ASSERT_EQ(got.width, 160);
    const RgbPicture want = stretchAreaAverage(testPicture(320, 240), 160, 120);
    EXPECT_LT(rowError(got, want, 20), 60 * 60);
    for (int row : {50, 80, 119}) EXPECT_EQ(rowError(got, RgbPicture{160, 120, std::vector<std::uint32_t>(160 * 120)}, row), 0.0) << row;
}

TEST_F(PictureTool, EachModeDecodesAtItsReceiverSize) {
    struct Case {
        const char* mode;
        int w, h;
    };
    // Only the first lines are sent (a cut file): the size is the receiver's all the same.
    const Case cases[] = {{"L", 320, 240}, {"V", 640, 480}, {"F", 640, 480}};
    for (const Case& c : cases) {
        const Outcome o = shell(tool() + " picture-encode --mode " + c.mode + " " + file("in.png") + " -o - | head -c 400000 | " +
                                tool() + " picture-decode --mode " + c.mode + " - -o " + file("m.png"));
        ASSERT_EQ(o.exitCode, 0) << c.mode << o.err;
        const RgbPicture got = readPng(file("m.png"));
        EXPECT_EQ(got.width, c.w) << c.mode;
        EXPECT_EQ(got.height, c.h) << c.mode;
    }
}

}  // namespace
}  // namespace verevav
