#include "tools/wav_header.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/wav_file.h"

namespace verevav::tools {
namespace {

namespace fs = std::filesystem;

// A WAV file of the header and dataBytes of silence, sparse: as large as
// its header says without taking the disk space.
fs::path sparseWav(const fs::path& path, std::uint64_t dataBytes) {
    std::ofstream(path, std::ios::binary) << wavHeader(dataBytes);
    fs::resize_file(path, kWavHeaderSize + dataBytes);
    return path;
}

// The writer's header, read by libsndfile: sizes on either side of what a
// RIFF header can say, where RF64 must take over.
TEST(WavHeader, RiffWhileTheSizesFitThenRf64) {
    constexpr std::uint64_t kLargestRiffData = kUnknownLength - 1 - (kWavHeaderSize - 8);
    struct Case {
        std::uint64_t dataBytes;
        int container;
    };
    const Case cases[] = {
        {4, SF_FORMAT_WAV},
        {32000, SF_FORMAT_WAV},
        {kLargestRiffData, SF_FORMAT_WAV},
        {kLargestRiffData + 4, SF_FORMAT_RF64},
        {5ull << 30, SF_FORMAT_RF64},
    };
    const TempFolder folder("verevav-header");
    for (const Case& c : cases) {
        const fs::path path = sparseWav(folder / "sizes.wav", c.dataBytes);
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << c.dataBytes << ": " << sf_strerror(nullptr);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.container) << c.dataBytes;
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT) << c.dataBytes;
        EXPECT_EQ(info.frames, static_cast<sf_count_t>(c.dataBytes / 4)) << c.dataBytes;
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, 8000);
        sf_close(f);
    }
}

// What the tool writes past 4 GiB, it reads back.
TEST(WavHeader, Rf64FilesAreRead) {
    const TempFolder folder("verevav-header");
    WavSource source(sparseWav(folder / "rf64.wav", 5ull << 30).string());
    std::vector<float> samples(1000, 1.0f);
    EXPECT_EQ(source.read(samples), samples.size());
    EXPECT_EQ(samples, std::vector<float>(1000, 0.0f));
}

}  // namespace
}  // namespace verevav::tools
