#pragma once
// The four picture modes and the letter each is known by on the air
// ("% S" announces a Lo-res picture, "%S" asks for one).

#include <optional>

namespace verevav {

enum class PictureMode { LoRes, HiRes, Hd, KapFax };

inline char pictureModeLetter(PictureMode mode) {
    switch (mode) {
        case PictureMode::LoRes: return 'S';
        case PictureMode::HiRes: return 'L';
        case PictureMode::Hd: return 'V';
        case PictureMode::KapFax: return 'F';
    }
    return '?';
}

inline std::optional<PictureMode> pictureModeFromLetter(char letter) {
    switch (letter) {
        case 'S': return PictureMode::LoRes;
        case 'L': return PictureMode::HiRes;
        case 'V': return PictureMode::Hd;
        case 'F': return PictureMode::KapFax;
        default: return std::nullopt;
    }
}

// The mode as four flags, one per mode, shared by the transmitter and the
// receiver. When more than one is set the first in the order Hd, HiRes,
// LoRes, KapFax wins.
struct PictureModeFlags {
    bool hd = false;
    bool hiRes = false;
    bool loRes = false;
    bool kapFax = false;
};

inline PictureModeFlags pictureModeFlags(PictureMode mode) {
    PictureModeFlags flags;
    flags.hd = mode == PictureMode::Hd;
    flags.hiRes = mode == PictureMode::HiRes;
    flags.loRes = mode == PictureMode::LoRes;
    flags.kapFax = mode == PictureMode::KapFax;
    return flags;
}

// The mode that wins; none when no flag is set.
inline std::optional<PictureMode> winningMode(const PictureModeFlags& flags) {
    if (flags.hd) return PictureMode::Hd;
    if (flags.hiRes) return PictureMode::HiRes;
    if (flags.loRes) return PictureMode::LoRes;
    if (flags.kapFax) return PictureMode::KapFax;
    return std::nullopt;
}

}  // namespace verevav
