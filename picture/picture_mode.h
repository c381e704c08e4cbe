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

}  // namespace verevav
