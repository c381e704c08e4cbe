#include "tools/wav_file.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "modem/modem_constants.h"
#include "tools/cli_options.h"

namespace verevav::tools {
namespace {

std::uint32_t littleEndian32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Walks the RIFF chunks to the data chunk so that a file cut short is refused
// rather than decoded as if it were whole.
void checkWavContainer(std::istream& file, const std::string& name) {
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0);
    if (size == 0) throw UsageError(name + ": empty file");
    unsigned char header[12];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) ||
        std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE")
        throw UsageError(name + ": not a WAV file");
    std::streamoff position = 12;
    for (;;) {
        unsigned char chunk[8];
        if (!file.read(reinterpret_cast<char*>(chunk), sizeof chunk))
            throw UsageError(name + ": truncated WAV file (no data chunk)");
        position += 8;
        const std::uint32_t length = littleEndian32(chunk + 4);
        if (std::string(reinterpret_cast<char*>(chunk), 4) == "data") {
            // 0 and 0xffffffff are what streaming writers leave when they cannot seek back.
            if (length != 0 && length != 0xffffffffu && position + length > size)
                throw UsageError(name + ": truncated WAV file (data ends early)");
            return;
        }
        position += length + (length & 1u);
        if (position > size) throw UsageError(name + ": truncated WAV file");
        file.seekg(position);
    }
}

// A WAV file held in memory, for standard input and output ("-"), which
// cannot seek as libsndfile needs.
struct MemoryFile {
    std::string data;
    sf_count_t position = 0;

    static MemoryFile& of(void* user) { return *static_cast<MemoryFile*>(user); }
    static sf_count_t length(void* user) { return static_cast<sf_count_t>(of(user).data.size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void* user) {
        MemoryFile& m = of(user);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m.position : length(user);
        m.position = std::max<sf_count_t>(0, base + offset);
        return m.position;
    }
    static sf_count_t read(void* out, sf_count_t count, void* user) {
        MemoryFile& m = of(user);
        const sf_count_t available = std::max<sf_count_t>(0, length(user) - m.position);
        const sf_count_t n = std::min(count, available);
        std::memcpy(out, m.data.data() + m.position, static_cast<std::size_t>(n));
        m.position += n;
        return n;
    }
    static sf_count_t write(const void* in, sf_count_t count, void* user) {
        MemoryFile& m = of(user);
        const auto end = static_cast<std::size_t>(m.position + count);
        if (end > m.data.size()) m.data.resize(end);
        std::memcpy(m.data.data() + m.position, in, static_cast<std::size_t>(count));
        m.position += count;
        return count;
    }
    static sf_count_t tell(void* user) { return of(user).position; }
    static SF_VIRTUAL_IO* io() {
        static SF_VIRTUAL_IO calls{length, seek, read, write, tell};
        return &calls;
    }
};

std::string readAll(std::istream& in) {
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

struct WavSource::Impl {
    MemoryFile standardInput;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    SRC_STATE* resampler = nullptr;
    std::vector<float> frames;    // interleaved frames read from the file
    std::vector<float> left;      // left channel waiting for the resampler
    std::size_t leftUsed = 0;
    bool endOfFile = false;
    bool finished = false;

    ~Impl() {
        if (resampler) src_delete(resampler);
        if (file) sf_close(file);
    }

    // Reads the next frames of the file into left; false at the end of the file.
    bool readLeft() {
        constexpr sf_count_t kChunk = 4096;
        frames.resize(static_cast<std::size_t>(kChunk * info.channels));
        const sf_count_t got = sf_readf_float(file, frames.data(), kChunk);
        left.resize(static_cast<std::size_t>(got));
        for (sf_count_t i = 0; i < got; ++i) left[static_cast<std::size_t>(i)] = frames[static_cast<std::size_t>(i * info.channels)];
        leftUsed = 0;
        return got > 0;
    }
};

WavSource::WavSource(const std::string& path) : impl_(std::make_unique<Impl>()) {
    if (path == "-") {
        impl_->standardInput.data = readAll(std::cin);
        std::istringstream check(impl_->standardInput.data);
        checkWavContainer(check, "standard input");
        impl_->file = sf_open_virtual(MemoryFile::io(), SFM_READ, &impl_->info, &impl_->standardInput);
    } else {
        std::ifstream check(path, std::ios::binary);
        if (!check) throw UsageError(path + ": cannot open");
        checkWavContainer(check, path);
        impl_->file = sf_open(path.c_str(), SFM_READ, &impl_->info);
    }
    if (!impl_->file) throw UsageError(path + ": unreadable WAV file (" + sf_strerror(nullptr) + ")");
    const int container = impl_->info.format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) throw UsageError(path + ": not a WAV file");
    if (impl_->info.frames <= 0) throw UsageError(path + ": empty WAV file (no samples)");
    if (impl_->info.channels < 1) throw UsageError(path + ": WAV file without channels");
    if (impl_->info.samplerate < 1000 || impl_->info.samplerate > 1000000)
        throw UsageError(path + ": unusable sample rate " + std::to_string(impl_->info.samplerate));
    if (impl_->info.samplerate != kSampleRate) {
        int error = 0;
        impl_->resampler = src_new(SRC_SINC_BEST_QUALITY, 1, &error);
        if (!impl_->resampler) throw std::runtime_error(std::string("resampler: ") + src_strerror(error));
    }
}

WavSource::~WavSource() = default;

int WavSource::fileSampleRate() const { return impl_->info.samplerate; }
bool WavSource::resampling() const { return impl_->resampler != nullptr; }

std::size_t WavSource::read(std::span<float> out) {
    Impl& d = *impl_;
    if (d.finished || out.empty()) return 0;
    if (!d.resampler) {
        std::size_t written = 0;
        while (written < out.size()) {
            if (d.leftUsed == d.left.size() && !d.readLeft()) {
                d.finished = true;
                break;
            }
            while (written < out.size() && d.leftUsed < d.left.size()) out[written++] = d.left[d.leftUsed++];
        }
        return written;
    }
    for (;;) {
        if (d.leftUsed == d.left.size() && !d.endOfFile && !d.readLeft()) d.endOfFile = true;
        SRC_DATA data{};
        data.data_in = d.left.data() + d.leftUsed;
        data.input_frames = static_cast<long>(d.left.size() - d.leftUsed);
        data.data_out = out.data();
        data.output_frames = static_cast<long>(out.size());
        data.end_of_input = d.endOfFile ? 1 : 0;
        data.src_ratio = static_cast<double>(kSampleRate) / d.info.samplerate;
        if (const int error = src_process(d.resampler, &data))
            throw std::runtime_error(std::string("resampler: ") + src_strerror(error));
        d.leftUsed += static_cast<std::size_t>(data.input_frames_used);
        if (data.output_frames_gen > 0) return static_cast<std::size_t>(data.output_frames_gen);
        if (d.endOfFile) {
            d.finished = true;
            return 0;
        }
    }
}

std::vector<float> readWavLeft(const std::string& path) {
    WavSource source(path);
    if (source.resampling())
        std::fprintf(stderr, "%s: converting %d Hz to %d Hz\n", path.c_str(), source.fileSampleRate(), kSampleRate);
    std::vector<float> samples;
    std::vector<float> chunk(8192);
    while (const std::size_t got = source.read(chunk)) samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
    return samples;
}

struct WavWriter::Impl {
    MemoryFile standardOutput;
    SNDFILE* file = nullptr;
    std::string path;
    bool failed = false;
    ~Impl() {
        if (file) sf_close(file);
    }
};

WavWriter::WavWriter(const std::string& path) : impl_(std::make_unique<Impl>()) {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    impl_->path = path;
    impl_->file = path == "-" ? sf_open_virtual(MemoryFile::io(), SFM_WRITE, &info, &impl_->standardOutput)
                              : sf_open(path.c_str(), SFM_WRITE, &info);
    if (!impl_->file) throw std::runtime_error(path + ": cannot write (" + sf_strerror(nullptr) + ")");
}

WavWriter::~WavWriter() = default;

void WavWriter::write(std::span<const float> samples) {
    if (samples.empty()) return;
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf_writef_float(impl_->file, samples.data(), count) != count) impl_->failed = true;
}

void WavWriter::close() {
    if (!impl_->file) return;
    bool closedWell = sf_close(impl_->file) == 0;
    impl_->file = nullptr;
    if (impl_->path == "-") {
        const std::string& wav = impl_->standardOutput.data;
        closedWell = closedWell && std::fwrite(wav.data(), 1, wav.size(), stdout) == wav.size() && std::fflush(stdout) == 0;
    }
    if (impl_->failed || !closedWell) throw std::runtime_error(impl_->path + ": could not write the whole file");
}

}  // namespace verevav::tools
