#include "tools/wav_file.h"

#include <samplerate.h>
#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "modem/modem_constants.h"
#include "tools/cli_options.h"
#include "tools/wav_header.h"

namespace verevav::tools {
namespace {

// The samples of a WAV stream, as libsndfile's raw input: read in order from
// fd, up to the length the header gave, or to the end of the input.
struct SampleStream {
    int fd = -1;
    std::string name;
    std::optional<std::uint64_t> length;
    std::uint64_t position = 0;
    bool endedEarly = false;  // the input ended before length
    std::string error;        // a read error, thrown once libsndfile has returned

    static SampleStream& of(void* user) { return *static_cast<SampleStream*>(user); }
    // As good as endless: the stream's end is where reading stops.
    static sf_count_t fileLength(void*) { return sf_count_t{1} << 62; }
    // A stream only goes forward as it is read; it can "seek" to where it is.
    static sf_count_t seek(sf_count_t offset, int whence, void* user) {
        const auto here = static_cast<sf_count_t>(of(user).position);
        const sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? here + offset : -1;
        return target == here ? here : -1;
    }
    // No exception may cross libsndfile, which is C.
    static sf_count_t read(void* out, sf_count_t count, void* user) {
        SampleStream& s = of(user);
        auto wanted = static_cast<std::uint64_t>(std::max<sf_count_t>(0, count));
        if (s.length) wanted = std::min(wanted, *s.length - s.position);
        std::size_t got = 0;
        try {
            got = readBytes(s.fd, static_cast<char*>(out), static_cast<std::size_t>(wanted), s.name);
        } catch (const std::exception& e) {
            s.error = e.what();
        }
        if (s.length && got < wanted) s.endedEarly = true;
        s.position += got;
        return static_cast<sf_count_t>(got);
    }
    static sf_count_t tell(void* user) { return static_cast<sf_count_t>(of(user).position); }
    static SF_VIRTUAL_IO* io() {
        static SF_VIRTUAL_IO calls{fileLength, seek, read, nullptr, tell};
        return &calls;
    }
};

// libsndfile's raw encoding for the samples of a WAV stream, 0 for one it
// cannot read in order.
int rawEncodingFor(const WavFormat& f) {
    if (f.channels < 1 || f.blockAlign % f.channels != 0) return 0;
    const int bytes = f.blockAlign / f.channels;
    switch (f.formatTag) {
    case 1:  // integer PCM
        return bytes == 1 ? SF_FORMAT_PCM_U8 : bytes == 2 ? SF_FORMAT_PCM_16 : bytes == 3 ? SF_FORMAT_PCM_24 : bytes == 4 ? SF_FORMAT_PCM_32 : 0;
    case 3:  // IEEE float
        return bytes == 4 ? SF_FORMAT_FLOAT : bytes == 8 ? SF_FORMAT_DOUBLE : 0;
    case 6: return bytes == 1 ? SF_FORMAT_ALAW : 0;
    case 7: return bytes == 1 ? SF_FORMAT_ULAW : 0;
    default: return 0;
    }
}

}  // namespace

struct WavSource::Impl {
    std::string name;
    int ownedFd = -1;
    SampleStream stream;          // for input read in order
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
        if (ownedFd >= 0) ::close(ownedFd);
    }

    // Reads the next frames of the file into left; false at the end of the file.
    bool readLeft() {
        constexpr sf_count_t kChunk = 4096;
        frames.resize(static_cast<std::size_t>(kChunk * info.channels));
        const sf_count_t got = sf_readf_float(file, frames.data(), kChunk);
        if (!stream.error.empty()) throw UsageError(stream.error);
        if (got <= 0 && stream.endedEarly) throw UsageError(name + ": truncated WAV file (data ends early)");
        left.resize(static_cast<std::size_t>(std::max<sf_count_t>(0, got)));
        for (sf_count_t i = 0; i < got; ++i) left[static_cast<std::size_t>(i)] = frames[static_cast<std::size_t>(i * info.channels)];
        leftUsed = 0;
        return got > 0;
    }
};

WavSource::WavSource(const std::string& path) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    const bool standardInput = path == "-";
    d.name = standardInput ? "standard input" : path;
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw UsageError(path + ": cannot open");
    if (!standardInput) d.ownedFd = fd;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) throw UsageError(d.name + ": cannot open");

    // A regular file has a size to check the header against (from where
    // standard input stands in it); a pipe is read in order, header first.
    std::optional<std::uint64_t> size;
    if (S_ISREG(status.st_mode)) {
        const off_t start = ::lseek(fd, 0, SEEK_CUR);
        if (start >= 0 && start <= status.st_size) size = static_cast<std::uint64_t>(status.st_size - start);
    }
    const WavLayout layout = readWavLayout(fd, d.name, size);
    const int rawEncoding = layout.format ? rawEncodingFor(*layout.format) : 0;

    // libsndfile opens a whole file by its name (it knows every WAV encoding).
    // What cannot be opened so is read in order: standard input, pipes, and
    // files whose writer left the length open, which may exceed the 4 GiB a
    // RIFF size can say.
    if (!standardInput && size && (layout.dataBytes || rawEncoding == 0)) {
        ::close(d.ownedFd);
        d.ownedFd = -1;
        d.file = sf_open(path.c_str(), SFM_READ, &d.info);
        if (!d.file) throw UsageError(path + ": unreadable WAV file (" + sf_strerror(nullptr) + ")");
        const int container = d.info.format & SF_FORMAT_TYPEMASK;
        if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX && container != SF_FORMAT_RF64)
            throw UsageError(path + ": not a WAV file");
        if (d.info.frames <= 0) throw UsageError(path + ": empty WAV file (no samples)");
    } else {
        if (!layout.format) throw UsageError(d.name + ": unreadable WAV file (no format chunk before the samples)");
        if (rawEncoding == 0)
            throw UsageError(d.name + ": unreadable WAV file (encoding " + std::to_string(layout.format->formatTag) +
                             " cannot be read from a stream; give it as a file)");
        if (layout.dataBytes == 0u) throw UsageError(d.name + ": empty WAV file (no samples)");
        d.stream.fd = fd;
        d.stream.name = d.name;
        d.stream.length = layout.dataBytes;
        d.info.samplerate = layout.format->sampleRate;
        d.info.channels = layout.format->channels;
        d.info.format = SF_FORMAT_RAW | rawEncoding | SF_ENDIAN_LITTLE;
        d.file = sf_open_virtual(SampleStream::io(), SFM_READ, &d.info, &d.stream);
        if (!d.file) throw UsageError(d.name + ": unreadable WAV file (" + sf_strerror(nullptr) + ")");
    }
    if (d.info.channels < 1) throw UsageError(d.name + ": WAV file without channels");
    if (d.info.samplerate < 1000 || d.info.samplerate > 1000000)
        throw UsageError(d.name + ": unusable sample rate " + std::to_string(d.info.samplerate));
    if (d.info.samplerate != kSampleRate) {
        int error = 0;
        d.resampler = src_new(SRC_SINC_BEST_QUALITY, 1, &error);
        if (!d.resampler) throw std::runtime_error(std::string("resampler: ") + src_strerror(error));
    }
    // The first samples, so that an input without any is refused here.
    if (!d.readLeft()) throw UsageError(d.name + ": empty WAV file (no samples)");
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

struct WavWriter::Impl {
    std::string path;
    std::FILE* file = nullptr;  // standard output for "-"
    bool seekable = false;      // a regular file, whose header can be completed at the end
    std::uint64_t dataBytes = 0;
    bool failed = false;
    std::vector<unsigned char> bytes;
    ~Impl() {
        if (file && file != stdout) std::fclose(file);
    }
};

WavWriter::WavWriter(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (!impl_->file) throw std::runtime_error(path + ": cannot write (" + std::strerror(errno) + ")");
    struct stat status {};
    impl_->seekable = path != "-" && ::fstat(::fileno(impl_->file), &status) == 0 && S_ISREG(status.st_mode);
    // Until close() knows the length, a file is what a pipe gets: readable should the writing stop.
    const std::string header = wavHeader(std::nullopt);
    if (std::fwrite(header.data(), 1, header.size(), impl_->file) != header.size()) impl_->failed = true;
}

WavWriter::~WavWriter() = default;

void WavWriter::write(std::span<const float> samples) {
    if (!impl_->file) throw std::logic_error("WavWriter: write after close()");
    std::vector<unsigned char>& b = impl_->bytes;
    b.resize(samples.size() * sizeof(float));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(samples[i]);
        for (std::size_t k = 0; k < sizeof bits; ++k) b[i * sizeof bits + k] = static_cast<unsigned char>(bits >> (8 * k));
    }
    if (std::fwrite(b.data(), 1, b.size(), impl_->file) != b.size()) impl_->failed = true;
    impl_->dataBytes += b.size();
}

void WavWriter::close() {
    if (!impl_->file) return;
    std::FILE* file = std::exchange(impl_->file, nullptr);
    bool closedWell = std::fflush(file) == 0;
    if (impl_->seekable) {
        const std::string header = wavHeader(impl_->dataBytes);
        closedWell = closedWell && std::fseek(file, 0, SEEK_SET) == 0 &&
                     std::fwrite(header.data(), 1, header.size(), file) == header.size();
    }
    if (file != stdout) closedWell = std::fclose(file) == 0 && closedWell;
    if (impl_->failed || !closedWell) throw std::runtime_error(impl_->path + ": could not write the whole file");
}

}  // namespace verevav::tools
