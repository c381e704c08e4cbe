// The modem tool as a user runs it: exit codes, messages and whole pipelines.

#include <gtest/gtest.h>

#include "tests/read_file.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_folder.h"
#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "modem/whole_signal.h"
#include "tools/wav_header.h"

namespace verevav {
namespace {

namespace fs = std::filesystem;

class ModemTool : public ::testing::Test {
protected:
    TempFolder dir{"verevav-tool"};

    fs::path file(const std::string& name) const { return dir / name; }

    static std::string tool() { return VEREVAV_MODEM_TOOL; }

    Outcome run(const std::string& args, const std::string& input = "") const { return shell(tool() + " " + args, input); }

    // Any shell command, such as a pipeline into the tool.
    Outcome shell(const std::string& commandLine, const std::string& input = "") const { return runShell(commandLine, input); }

    // The samples of a WAV file as libsndfile reads them (the left channel).
    static std::vector<float> samplesOf(const fs::path& path) {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        if (!f) return {};
        std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
        frames.resize(static_cast<std::size_t>(sf_readf_float(f, frames.data(), info.frames) * info.channels));
        sf_close(f);
        std::vector<float> left;
        for (std::size_t i = 0; i < frames.size(); i += static_cast<std::size_t>(info.channels)) left.push_back(frames[i]);
        return left;
    }

    // The ids of the chunks of a RIFF file, in order.
    static std::vector<std::string> chunksOf(const std::string& wav) {
        std::vector<std::string> ids;
        for (std::size_t at = 12; at + 8 <= wav.size();) {
            ids.push_back(wav.substr(at, 4));
            if (ids.back() == "data") break;
            std::uint32_t length = 0;
            for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(wav[at + 4 + static_cast<std::size_t>(i)]);
            at += 8 + length + (length & 1u);
        }
        return ids;
    }

    // Writes samples (rows of channels) with libsndfile in the given format.
    void writeWav(const fs::path& path, const std::vector<float>& interleaved, int channels, int rate, int format) const {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels)));
        sf_close(f);
    }
};

TEST_F(ModemTool, HelpAndUsageErrors) {
    struct Case { std::string args; int exitCode; };
    const Case cases[] = {
        {"--help", 0}, {"encode --help", 0}, {"decode --help", 0}, {"channel --help", 0},
        {"transmit", 2}, {"encode --text hi", 2}, {"encode --baud 2 --text hi -o x.wav", 2},
        {"encode --spacing 5 --text hi -o x.wav", 2}, {"encode --bogus -o x.wav", 2}, {"decode", 2},
        {"decode --hits 4 a.wav", 2}, {"decode --squelch high a.wav", 2}, {"decode a.wav b.wav", 2},
        {"channel in.wav -o out.wav", 2}, {"channel --snr x in.wav -o out.wav", 2}, {"channel --snr -10 -o out.wav", 2},
        {"decode --receiver best a.wav", 2}, {"decode --baud 2 a.wav", 2}, {"decode --baud automatic a.wav", 2},
        {"channel --snr -10 --fading awful in.wav -o out.wav", 2},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args;
        if (c.exitCode == 0) {
            EXPECT_NE(o.out.find("usage: verevav-modem"), std::string::npos) << c.args;
        } else {
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.args << ": " << o.err;
        }
    }
    const Outcome bare = run("");
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_NE(bare.err.find("usage: verevav-modem"), std::string::npos);
}

TEST_F(ModemTool, BadInputFilesAreRefusedWithOneLine) {
    ASSERT_EQ(run("encode --text 'hi there' -o " + file("good.wav").string()).exitCode, 0);
    const std::string good = readFile(file("good.wav"));
    std::ofstream(file("empty.wav"), std::ios::binary);
    std::ofstream(file("text.wav"), std::ios::binary) << "this is not audio at all, just some words\n";
    std::ofstream(file("cut.wav"), std::ios::binary) << good.substr(0, good.size() / 2);
    std::ofstream(file("header-only.wav"), std::ios::binary) << good.substr(0, 30);
    writeWav(file("no-samples.wav"), {}, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // What a pipe carries when its writer ends before the first sample.
    std::ofstream(file("open-no-samples.wav"), std::ios::binary) << tools::wavHeader(std::nullopt);
    std::string garbage = good.substr(0, 12) + std::string(5000, '\x7f');
    std::ofstream(file("garbage.wav"), std::ios::binary) << garbage;

    const std::string channel = tool() + " channel --snr -10 -o " + file("o.wav").string() + " ";
    for (const char* name : {"missing.wav", "empty.wav", "text.wav", "cut.wav", "header-only.wav", "no-samples.wav",
                             "open-no-samples.wav", "garbage.wav"}) {
        const std::string path = file(name).string();
        struct Way {
            std::string command;
            bool mayDecodeSome;  // a pipe cut short is found out at its end, after what came
        };
        std::vector<Way> ways = {{tool() + " decode " + path, false}, {channel + path, false}};
        if (name != std::string("missing.wav")) {
            ways.push_back({tool() + " decode - < " + path, false});  // a file as standard input is checked first
            ways.push_back({"cat " + path + " | " + tool() + " decode -", true});
            ways.push_back({"cat " + path + " | " + channel + "-", false});  // channel reads all before writing
        }
        for (const Way& way : ways) {
            const Outcome o = shell(way.command);
            EXPECT_EQ(o.exitCode, 2) << way.command << ": " << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << way.command << ": " << o.err;
            if (!way.mayDecodeSome) {
                EXPECT_EQ(o.out, "") << way.command;
            }
        }
    }
}

// Only the header of a pipe is read before it is refused: the rest stays
// unread (an endless stream such as /dev/zero would otherwise never end).
TEST_F(ModemTool, APipeThatIsNoWavIsRefusedAfterItsHeader) {
    constexpr long long kStream = 20000000;
    for (const std::string& command : {std::string("decode -"), "channel --snr -10 - -o " + file("o.wav").string()}) {
        const Outcome o = shell("head -c " + std::to_string(kStream) + " /dev/zero | { " + tool() + " " + command +
                                "; echo \"exit $?\" >&2; wc -c; }");
        EXPECT_EQ(o.err, "verevav-modem: standard input: not a WAV file\nexit 2\n") << command;
        EXPECT_GT(std::atoll(o.out.c_str()), kStream - 1000000) << command << " read on past the header";
    }
}

// A file gets its sizes; a pipe gets the form of unknown length, written as
// the samples are made. Both hold exactly the transmitter's samples, and no
// chunk that records the time of writing, so that the same input always
// gives the same bytes.
TEST_F(ModemTool, WavOutputToFilesAndPipes) {
    const std::string text = "to a file or a pipe ";
    const std::vector<float> sent = renderTransmission(text, ModemConfig{});
    ASSERT_EQ(run("encode --text '" + text + "' -o " + file("file.wav").string()).exitCode, 0);
    const Outcome piped = run("encode --text '" + text + "' -o -");
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    std::ofstream(file("piped.wav"), std::ios::binary) << piped.out;

    const auto field32 = [](const std::string& wav, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(wav[at + static_cast<std::size_t>(i)]);
        return v;
    };
    const std::string written = readFile(file("file.wav"));
    ASSERT_GT(written.size(), 12u);
    EXPECT_EQ(field32(written, 4), written.size() - 8);
    EXPECT_EQ(field32(written, written.find("data") + 4), sent.size() * sizeof(float));
    EXPECT_EQ(field32(piped.out, 4), 0xffffffffu);
    EXPECT_EQ(field32(piped.out, piped.out.find("data") + 4), 0xffffffffu);
    for (const std::string* wav : {&written, &piped.out}) {
        const std::vector<std::string> chunks = chunksOf(*wav);
        EXPECT_EQ(chunks.back(), "data");
        EXPECT_EQ(std::count(chunks.begin(), chunks.end(), "PEAK"), 0);
    }
    EXPECT_EQ(samplesOf(file("file.wav")), sent);
    EXPECT_EQ(samplesOf(file("piped.wav")), sent);
    EXPECT_EQ(run("decode " + file("piped.wav").string()).out, text.substr(0, text.size() - 1));
}

// encode writes the transmitter's own signal at full scale, also in a
// station's folder whose settings lower the desktop's transmit drive.
TEST_F(ModemTool, EncodeIgnoresTheStationsTransmitDrive) {
    std::ofstream(file("verevav.ini"), std::ios::binary) << "transmit_drive_db=-20\n";
    const Outcome o = shell("cd " + dir.path().string() + " && " + tool() + " encode --text 'full scale' -o drive.wav");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(samplesOf(file("drive.wav")), renderTransmission("full scale", ModemConfig{}));
}

// channel reads its input twice (the noise level depends on all of it): from
// a pipe and onto itself, it must still give what it gives from a file.
TEST_F(ModemTool, ChannelFromAPipeAndInPlace) {
    ASSERT_EQ(run("encode --baud 1 --text 'twice read' -o " + file("c.wav").string()).exitCode, 0);
    fs::copy_file(file("c.wav"), file("in-place.wav"));
    const std::string settings = "channel --snr -12 --offset 0.4 --drift 15 --seed 5 ";
    ASSERT_EQ(run(settings + file("c.wav").string() + " -o " + file("from-file.wav").string()).exitCode, 0);
    ASSERT_EQ(shell("cat " + file("c.wav").string() + " | " + tool() + " " + settings + "- -o " + file("from-pipe.wav").string()).exitCode, 0);
    ASSERT_EQ(run(settings + file("in-place.wav").string() + " -o " + file("in-place.wav").string()).exitCode, 0);
    const std::string expected = readFile(file("from-file.wav"));
    EXPECT_TRUE(readFile(file("from-pipe.wav")) == expected);
    EXPECT_TRUE(readFile(file("in-place.wav")) == expected);
    const Outcome pipes = shell("cat " + file("c.wav").string() + " | " + tool() + " " + settings + "- -o -");
    ASSERT_EQ(pipes.exitCode, 0) << pipes.err;
    std::ofstream(file("pipes.wav"), std::ios::binary) << pipes.out;
    EXPECT_EQ(samplesOf(file("pipes.wav")), samplesOf(file("from-file.wav")));
}

// A sample that is infinite or not a number gives no noise level: channel
// refuses the input in one line, from a file or a pipe, and writes nothing.
TEST_F(ModemTool, ChannelRefusesSamplesThatAreNotFiniteNumbers) {
    const float values[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float bad : values) {
        std::vector<float> samples(16000, 0.25f);
        samples[8000] = bad;
        writeWav(file("bad.wav"), samples, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        for (const std::string& command :
             {tool() + " channel --snr -10 " + file("bad.wav").string() + " -o " + file("o.wav").string(),
              "cat " + file("bad.wav").string() + " | " + tool() + " channel --snr -10 - -o -"}) {
            const Outcome o = shell(command);
            EXPECT_EQ(o.exitCode, 2) << bad << ": " << command;
            EXPECT_NE(o.err.find("at 1.000 s is not a finite number"), std::string::npos) << bad << ": " << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
            EXPECT_TRUE(o.out.empty());
            EXPECT_FALSE(fs::exists(file("o.wav")));
        }
    }
}

// Other encodings and RF64, from files and from pipes (read in order).
TEST_F(ModemTool, DecodesOtherWavFormsFromFilesAndPipes) {
    const std::string text = "other forms ";
    const std::vector<float> mono = renderTransmission(text, ModemConfig{});
    std::vector<float> stereo, quiet;
    for (float s : mono) {
        stereo.push_back(0.5f * s);
        stereo.push_back(0.9f);  // the right channel is ignored
        quiet.push_back(0.5f * s);
    }
    writeWav(file("stereo16.wav"), stereo, 2, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeWav(file("ulaw.wav"), quiet, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_ULAW);
    writeWav(file("extensible24.wav"), quiet, 1, 8000, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24);
    writeWav(file("rf64.wav"), mono, 1, 8000, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
    // As sox writes to a pipe, with a placeholder for the length it cannot
    // know; and the same saved to a file.
    const std::string measured = readFile(file("stereo16.wav"));
    const char* placeholders[] = {"\x00\xf0\xff\x7f", "\xfe\xff\xff\x7f", "\xfc\xff\xff\xff"};
    for (int i = 0; i < 3; ++i) {
        std::string unmeasured = measured;
        for (std::size_t at : {std::size_t{4}, measured.find("data") + 4}) unmeasured.replace(at, 4, std::string(placeholders[i], 4));
        std::ofstream(file("unmeasured" + std::to_string(i) + ".wav"), std::ios::binary) << unmeasured;
    }
    for (const char* name : {"stereo16.wav", "ulaw.wav", "extensible24.wav", "rf64.wav", "unmeasured0.wav",
                             "unmeasured1.wav", "unmeasured2.wav"}) {
        const std::string path = file(name).string();
        for (const std::string& command : {tool() + " decode " + path, "cat " + path + " | " + tool() + " decode -"}) {
            const Outcome o = shell(command);
            EXPECT_EQ(o.exitCode, 0) << command << ": " << o.err;
            EXPECT_EQ(o.out, text.substr(0, text.size() - 1)) << command;
        }
    }
}

TEST_F(ModemTool, EncodeChannelDecodeRoundTrip) {
    const std::string text = "CQ CQ de G0ABC/P: test 1, 2, 3 (73!)\n";
    ASSERT_EQ(run("encode --baud 1 -o " + file("clean.wav").string(), text).exitCode, 0);
    ASSERT_EQ(run("channel --snr -15 --offset 0.3 --drift 20 --seed 3 " + file("clean.wav").string() + " -o " + file("noisy.wav").string()).exitCode, 0);
    const Outcome decoded = run("decode " + file("noisy.wav").string());
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.out, text.substr(0, text.size() - 1));  // the last character waits for a next symbol

    // The same through pipes, "-" standing for standard input and output.
    const std::string tool = VEREVAV_MODEM_TOOL;
    const Outcome piped = run("encode --baud 1 -o - | " + tool + " channel --snr -15 --seed 3 - -o - | " + tool + " decode -", text);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, text.substr(0, text.size() - 1));

    const Outcome verbose = run("decode --verbose " + file("noisy.wav").string());
    std::istringstream lines(verbose.out);
    double seconds, snr;
    int bin, symbol, code, level;
    ASSERT_TRUE(lines >> seconds >> bin >> symbol >> code >> snr >> level);
    EXPECT_EQ(code, 'C');
    EXPECT_GE(bin, 3050);
    EXPECT_LE(bin, 3234);
    EXPECT_GT(seconds, 1.0);
}

TEST_F(ModemTool, CallFrameAndScreenOutput) {
    ASSERT_EQ(run("encode --call nocall --text 'hello' -o " + file("call.wav").string()).exitCode, 0);
    EXPECT_EQ(run("decode " + file("call.wav").string()).out, " \nnocall:a3hello  \b ");
    EXPECT_EQ(run("decode --screen " + file("call.wav").string()).out, " \nnocall:a3hello   ");
    // A squelch nothing can open shows nothing.
    EXPECT_EQ(run("decode --screen --squelch 0 " + file("call.wav").string()).out, "");
}

TEST_F(ModemTool, ReadsStereoSixteenBitAtAnotherRate) {
    ModemConfig config;
    const std::string text = "stereo at 44100 Hz ";
    const std::vector<float> mono = renderTransmission(text, config);
    std::vector<float> upsampled(mono.size() * 44100 / 8000 + 1000);
    SRC_DATA data{};
    data.data_in = mono.data();
    data.input_frames = static_cast<long>(mono.size());
    data.data_out = upsampled.data();
    data.output_frames = static_cast<long>(upsampled.size());
    data.src_ratio = 44100.0 / 8000.0;
    data.end_of_input = 1;
    ASSERT_EQ(src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1), 0);
    std::vector<float> stereo;
    for (long i = 0; i < data.output_frames_gen; ++i) {
        stereo.push_back(0.5f * upsampled[static_cast<std::size_t>(i)]);
        stereo.push_back(i % 2 ? 0.9f : -0.9f);  // the right channel is ignored
    }
    writeWav(file("stereo.wav"), stereo, 2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const Outcome o = run("decode " + file("stereo.wav").string());
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, text.substr(0, text.size() - 1));
    EXPECT_NE(o.err.find("converting 44100 Hz to 8000 Hz"), std::string::npos) << o.err;
}

// The deep receiver hears the last character too when the tail of its tone
// is taken for one more symbol; otherwise all but the last.
bool allOrAllButTheLast(const std::string& text, const std::string& decoded) {
    return decoded == text || decoded == text.substr(0, text.size() - 1);
}

// The deep receiver, told the speed, through a fading channel; the fading is
// repeatable per seed.
TEST_F(ModemTool, DeepReceiverThroughAFadingChannel) {
    const std::string text = "CQ CQ de G0ABC/P: test 1, 2, 3 (73!)\n";
    ASSERT_EQ(run("encode --baud 1 -o " + file("clean.wav").string(), text).exitCode, 0);
    for (const char* out : {"a.wav", "b.wav"})
        ASSERT_EQ(run("channel --snr 0 --fading good --seed 4 " + file("clean.wav").string() + " -o " + file(out).string()).exitCode, 0);
    EXPECT_EQ(readFile(file("a.wav")), readFile(file("b.wav")));
    const Outcome deep = run("decode --receiver deep --baud 1 " + file("a.wav").string());
    EXPECT_EQ(deep.exitCode, 0) << deep.err;
    EXPECT_TRUE(allOrAllButTheLast(text, deep.out)) << deep.out;
}

// The deep receiver told neither speed nor spacing: it says what it found on
// standard error and still decodes the text from its first character. A
// recording too short to be sure of still decodes, on a guess it says is one.
TEST_F(ModemTool, DeepReceiverFindsTheSpeedItself) {
    const std::string text = "CQ CQ de G0ABC/P: the speed is found from the clock alone, pse K\n";
    ASSERT_EQ(run("encode --baud 1 --spacing 4 -o " + file("clean.wav").string(), text).exitCode, 0);
    ASSERT_EQ(run("channel --snr -16 --seed 5 " + file("clean.wav").string() + " -o " + file("a.wav").string()).exitCode, 0);
    const Outcome o = run("decode --receiver deep --baud auto - <" + file("a.wav").string());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(allOrAllButTheLast(text, o.out)) << o.out;
    EXPECT_EQ(o.err.rfind("speed 1 baud, spacing 4, found after ", 0), 0u) << o.err;

    ASSERT_EQ(run("encode --baud 0.25 --text 'CQ' -o " + file("short.wav").string()).exitCode, 0);
    const Outcome guess = run("decode --receiver deep --baud auto " + file("short.wav").string());
    EXPECT_EQ(guess.exitCode, 0) << guess.err;
    EXPECT_NE(guess.err.find("a guess"), std::string::npos) << guess.err;

    // The standard receiver needs no speed: it decodes at once, as with a
    // speed given, and says nothing of a search.
    const Outcome standard = run("decode --receiver standard --baud auto " + file("clean.wav").string());
    EXPECT_EQ(standard.exitCode, 0) << standard.err;
    EXPECT_EQ(standard.err, "");
    EXPECT_EQ(standard.out, run("decode --receiver standard --baud 1 " + file("clean.wav").string()).out);
}

TEST_F(ModemTool, ChannelIsRepeatable) {
    ASSERT_EQ(run("encode --text 'same seed' -o " + file("c.wav").string()).exitCode, 0);
    for (const char* out : {"a.wav", "b.wav"})
        ASSERT_EQ(run("channel --snr -20 --seed 42 " + file("c.wav").string() + " -o " + file(out).string()).exitCode, 0);
    ASSERT_EQ(run("channel --snr -20 --seed 43 " + file("c.wav").string() + " -o " + file("d.wav").string()).exitCode, 0);
    EXPECT_EQ(readFile(file("a.wav")), readFile(file("b.wav")));
    EXPECT_NE(readFile(file("a.wav")), readFile(file("d.wav")));
}

}  // namespace
}  // namespace verevav
