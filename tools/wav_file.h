#pragma once
// WAV files for the modem tool: reading the left channel at 8000 Hz (other
// rates are converted with libsamplerate) and writing mono 32-bit float.
// Both go in pieces, so that any length takes little memory, from and to
// pipes as well as files.

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace verevav::tools {

// Streams the left channel of a WAV file ("-": standard input) as 8000 Hz
// samples. Throws UsageError for a file that is missing, unreadable,
// truncated, empty or not WAV. A pipe is read in order: it is refused as
// soon as its header shows it is no WAV, and a pipe whose samples end before
// the length its header gave is found out only there, by read().
class WavSource {
public:
    explicit WavSource(const std::string& path);
    ~WavSource();
    WavSource(const WavSource&) = delete;
    WavSource& operator=(const WavSource&) = delete;

    int fileSampleRate() const;
    bool resampling() const;
    // Fills out from the front; returns the number of samples, 0 at the end.
    std::size_t read(std::span<float> out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes mono 32-bit float WAV at 8000 Hz as the samples come. A file gets
// its sizes when closed (RF64 past 4 GiB); standard output ("-") gets the
// header of unknown length that readers of pipes take to run to the end.
class WavWriter {
public:
    explicit WavWriter(const std::string& path);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    void write(std::span<const float> samples);
    void close();  // throws when the file could not be completed

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace verevav::tools
