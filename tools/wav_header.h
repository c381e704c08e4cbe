#pragma once
// The RIFF/RF64 container of WAV files: walking a file's chunks up to its
// samples, and the header of the files the modem tool writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace verevav::tools {

// What the "fmt " chunk says. formatTag is the sub-format of an extensible
// header (1 PCM, 3 float, 6 A-law, 7 u-law, ...).
struct WavFormat {
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
};

struct WavLayout {
    bool rf64 = false;
    std::optional<WavFormat> format;         // absent if no "fmt " chunk came before the samples
    std::uint64_t dataOffset = 0;            // where the samples start
    std::optional<std::uint64_t> dataBytes;  // absent: left open by a writer that could not seek back
};

// Reads up to count bytes from fd, fewer only where the input ends. Throws
// UsageError, naming the input by name, when the input cannot be read.
std::size_t readBytes(int fd, char* out, std::size_t count, const std::string& name);

// Reads the header of a WAV file or stream from fd, in order, up to the start
// of its samples, and leaves fd there. fileSize is the size of a regular
// file (whose data must then be whole); absent for a pipe, where only the
// header is read. Throws UsageError, naming the input by name, for anything
// that is not a usable WAV header.
WavLayout readWavLayout(int fd, const std::string& name, std::optional<std::uint64_t> fileSize);

// The 32-bit sizes of a RIFF header that mean "unknown length".
inline constexpr std::uint32_t kUnknownLength = 0xffffffffu;

// The header of a mono 32-bit float WAV at 8000 Hz followed by dataBytes of
// samples: RIFF while every size fits in 32 bits, RF64 (with the true sizes
// in its ds64 chunk) beyond. Without dataBytes, the "unknown length" form
// for a pipe: RIFF with every size kUnknownLength. The header is always
// kWavHeaderSize bytes (RIFF keeps the room of the ds64 chunk as a JUNK
// chunk), so a file can be started before its length is known.
inline constexpr std::size_t kWavHeaderSize = 94;
std::string wavHeader(std::optional<std::uint64_t> dataBytes);

}  // namespace verevav::tools
