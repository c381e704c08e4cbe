#pragma once
// The numbers that define the air interface. Other stations hear us only if
// these are exactly the same on both sides, so none of them is a setting.

namespace verevav {

inline constexpr int kSampleRate = 8000;
inline constexpr int kFftSize = 16384;
inline constexpr double kBinWidthHz = 0.48828125;  // 8000 / 16384
inline constexpr double kBaseFrequencyHz = 1500.0; // tone 0, FFT bin 3072
inline constexpr int kBaseBin = 3072;
inline constexpr int kToneCount = 33;               // tones 0..32

inline constexpr int kBlockSize = 1024;             // receiver runs once per block (0.128 s)
inline constexpr int kHistoryBlocks = 18;           // sliding history; the oldest 16 are analysed
inline constexpr int kHistorySize = kHistoryBlocks * kBlockSize;

// Tone search window and the wider analysis band, as FFT bins (inclusive).
inline constexpr int kSearchFirstBin = 3050;
inline constexpr int kSearchLastBin = 3234;
inline constexpr int kBandFirstBin = 2992;
inline constexpr int kBandLastBin = 3292;
inline constexpr int kBandBins = kBandLastBin - kBandFirstBin + 1;  // 301

// The spectrum display: window column x shows FFT bin x + 2934 (1500 Hz at column 138).
inline constexpr int kColumnToBin = 2934;

}  // namespace verevav
