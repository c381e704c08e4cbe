// The modem tool as a user runs it: exit codes, messages and whole pipelines.

#include <gtest/gtest.h>

#include "tests/read_file.h"
#include <samplerate.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "modem/whole_signal.h"

namespace verevav {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

class ModemTool : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("verevav-tool-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file(const std::string& name) const { return dir / name; }

    Outcome run(const std::string& args, const std::string& input = "") const {
        std::ofstream(dir / "stdin", std::ios::binary) << input;
        // In a subshell, so that the redirections hold for a whole pipeline in args.
        const std::string command = "( " + std::string(VEREVAV_MODEM_TOOL) + " " + args + " ) <" + (dir / "stdin").string() +
                                    " >" + (dir / "stdout").string() + " 2>" + (dir / "stderr").string();
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(dir / "stdout"), readFile(dir / "stderr")};
    }

    // Writes samples (rows of channels) with libsndfile in the given format.
    void writeWav(const fs::path& path, const std::vector<float>& interleaved, int channels, int rate, int format) const {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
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
    std::string noSamples = good.substr(0, 44);
    noSamples[40] = noSamples[41] = noSamples[42] = noSamples[43] = 0;
    std::ofstream(file("no-samples.wav"), std::ios::binary) << noSamples;
    std::string garbage = good.substr(0, 12) + std::string(5000, '\x7f');
    std::ofstream(file("garbage.wav"), std::ios::binary) << garbage;

    for (const char* name : {"missing.wav", "empty.wav", "text.wav", "cut.wav", "header-only.wav", "no-samples.wav", "garbage.wav"}) {
        for (const std::string& command : {std::string("decode "), "channel --snr -10 -o " + file("o.wav").string() + " "}) {
            const Outcome o = run(command + file(name).string());
            EXPECT_EQ(o.exitCode, 2) << command << name << ": " << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << name << ": " << o.err;
            EXPECT_EQ(o.out, "") << name;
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
