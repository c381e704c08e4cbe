/*
 * Walks the chunks of a RIFF or RF64 WAV input from a bare file descriptor, in order, up to its
 * data chunk, and builds the fixed-size header of the float files the tool writes. readWavLayout
 * does every read through readBytes and passes over chunk bodies with skipBytes, seeking in a file
 * and reading through a pipe, so fd never moves back. wavHeader fills fixed offsets with
 * putLittleEndian.
 */
#include "tools/wav_header.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "modem/modem_constants.h"
#include "tools/cli_options.h"

namespace verevav::tools {
namespace {

// Builds the value from the last byte down, so p[0] is the lowest: bytes 0x40 0x1f with bytes 2
// give 0x1f40, that is 8000.
std::uint64_t littleEndian(const char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

void putLittleEndian(std::string& out, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Passes over count bytes: by seeking in a file, by reading in a pipe.
// False if the input ends first (a file may be seeked past its end; its
// size is checked by the caller).
bool skipBytes(int fd, std::uint64_t count, bool seekable, const std::string& name) {
    if (seekable) {
        // lseek takes a signed off_t, so a count beyond its range counts as a failed skip instead
        // of becoming a wrapped offset.
        if (count > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
        return ::lseek(fd, static_cast<off_t>(count), SEEK_CUR) >= 0;
    }
    std::vector<char> discard(65536);
    while (count > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, discard.size()));
        const std::size_t got = readBytes(fd, discard.data(), want, name);
        if (got == 0) return false;
        count -= got;
    }
    return true;
}

WavFormat parseFormat(const char* body, std::size_t length) {
    WavFormat f;
    f.formatTag = static_cast<int>(littleEndian(body, 2));
    f.channels = static_cast<int>(littleEndian(body + 2, 2));
    // The 32-bit rate is clamped so that a value above the int range cannot turn negative; offset
    // 8, the byte rate, is not used.
    f.sampleRate = static_cast<int>(std::min<std::uint64_t>(littleEndian(body + 4, 4), std::numeric_limits<int>::max()));
    f.blockAlign = static_cast<int>(littleEndian(body + 12, 2));
    f.bitsPerSample = static_cast<int>(littleEndian(body + 14, 2));
    constexpr int kExtensible = 0xfffe;
    // An extensible header keeps the true tag in the first two bytes of its sub-format at offset
    // 24, which needs 26 bytes of body.
    if (f.formatTag == kExtensible && length >= 26) f.formatTag = static_cast<int>(littleEndian(body + 24, 2));
    return f;
}

}  // namespace

std::size_t readBytes(int fd, char* out, std::size_t count, const std::string& name) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, out + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw UsageError(name + ": cannot read (" + std::strerror(errno) + ")");
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

WavLayout readWavLayout(int fd, const std::string& name, std::optional<std::uint64_t> fileSize) {
    char riff[12];
    const std::size_t got = readBytes(fd, riff, sizeof riff, name);
    if (got == 0) throw UsageError(name + ": empty file");
    const std::string magic(riff, 4);
    if (got < sizeof riff || (magic != "RIFF" && magic != "RF64") || std::string(riff + 8, 4) != "WAVE")
        throw UsageError(name + ": not a WAV file");

    WavLayout layout;
    layout.rf64 = magic == "RF64";
    std::optional<std::uint64_t> ds64DataBytes;
    // Counts bytes from where fd stood at the call, the same origin that fileSize is measured
    // from.
    std::uint64_t position = sizeof riff;
    for (;;) {
        char chunk[8];
        if (readBytes(fd, chunk, sizeof chunk, name) < sizeof chunk)
            throw UsageError(name + ": truncated WAV file (no data chunk)");
        position += sizeof chunk;
        const std::string id(chunk, 4);
        const auto length = static_cast<std::uint32_t>(littleEndian(chunk + 4, 4));
        if (id == "data") {
            layout.dataOffset = position;
            // Programs that write a stream they cannot measure put all ones,
            // or another placeholder of 2 GiB or more (sox has several), here;
            // such a stream, or a file saved from it, is read to its end.
            const bool placeholder =
                length >= 0x7ffff000u && (!fileSize || length > *fileSize - std::min(position, *fileSize));
            // A length of 2 GiB or more is a placeholder in a pipe, and in a file only if it
            // exceeds the bytes left: with 1000 bytes and position 60, 0x7ffff000 exceeds 940. The
            // min keeps the subtraction from wrapping.
            const bool unmeasured = length == kUnknownLength || placeholder;
            // A measured length is used as it is; an unmeasured one is replaced only by an RF64
            // ds64 size that is not itself all ones, otherwise dataBytes stays absent.
            if (!unmeasured)
                layout.dataBytes = length;
            else if (layout.rf64 && ds64DataBytes && *ds64DataBytes != std::numeric_limits<std::uint64_t>::max())
                layout.dataBytes = ds64DataBytes;
            if (fileSize && layout.dataBytes && *layout.dataBytes > *fileSize - std::min(position, *fileSize))
                throw UsageError(name + ": truncated WAV file (data ends early)");
            return layout;
        }
        // Chunk bodies are padded to an even length: a length of 17 occupies 18 bytes.
        std::uint64_t rest = length + (length & 1u);
        position += rest;
        if (fileSize && position > *fileSize) throw UsageError(name + ": truncated WAV file");
        if (id == "fmt " || id == "ds64") {
            char body[64] = {};
            const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(rest, sizeof body));
            if (readBytes(fd, body, wanted, name) < wanted) throw UsageError(name + ": truncated WAV file (no data chunk)");
            rest -= wanted;
            if (id == "fmt " && length >= 16) layout.format = parseFormat(body, std::min<std::size_t>(length, sizeof body));
            // The ds64 body holds the RIFF size at offset 0 and the data size at offset 8.
            if (id == "ds64" && length >= 16) ds64DataBytes = littleEndian(body + 8, 8);
        }
        if (!skipBytes(fd, rest, fileSize.has_value(), name)) throw UsageError(name + ": truncated WAV file (no data chunk)");
    }
}

std::string wavHeader(std::optional<std::uint64_t> dataBytes) {
    const std::uint64_t data = dataBytes.value_or(0);
    // For 8000 samples: data is 32000, riffSize 94 - 8 + 32000 = 32086, which fits, so RIFF. RF64
    // begins once riffSize reaches all ones; without dataBytes, data is 0 and every size field
    // becomes kUnknownLength.
    const std::uint64_t riffSize = kWavHeaderSize - 8 + data + (data & 1u);
    const std::uint64_t samples = data / sizeof(float);
    const bool rf64 = dataBytes && riffSize >= kUnknownLength;
    const bool sized = dataBytes && !rf64;  // the 32-bit fields hold the true sizes

    std::string h(kWavHeaderSize, '\0');
    const auto put = [&h](std::size_t at, std::uint64_t v, int bytes) { putLittleEndian(h, at, v, bytes); };
    const auto tag = [&h](std::size_t at, const char* four) { std::memcpy(h.data() + at, four, 4); };
    tag(0, rf64 ? "RF64" : "RIFF");
    put(4, sized ? riffSize : kUnknownLength, 4);
    tag(8, "WAVE");
    // ds64 in RF64; in RIFF the same room, ignored by readers, so that the header can grow into RF64.
    tag(12, rf64 ? "ds64" : "JUNK");
    put(16, 28, 4);
    if (rf64) {
        // In RF64 sized is false, so the 32-bit fields at 4, 82 and 90 hold all ones and the true
        // sizes stand here.
        put(20, riffSize, 8);
        put(28, data, 8);
        put(36, samples, 8);
        put(44, 0, 4);  // no table of other chunk sizes
    }
    tag(48, "fmt ");
    put(52, 18, 4);
    put(56, 3, 2);  // IEEE float
    put(58, 1, 2);  // mono
    put(60, kSampleRate, 4);
    put(64, kSampleRate * sizeof(float), 4);
    put(68, sizeof(float), 2);
    put(70, 32, 2);
    put(72, 0, 2);  // no extension
    tag(74, "fact");
    put(78, 4, 4);
    put(82, sized ? samples : kUnknownLength, 4);
    tag(86, "data");
    put(90, sized ? data : kUnknownLength, 4);
    return h;
}

}  // namespace verevav::tools
