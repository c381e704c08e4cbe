#pragma once
// What a picture file's bytes tell before any image library decodes them:
// which of the common formats it is, and whether it is whole. The image
// libraries fill a file that ends too early with grey or black and call it a
// picture; these checks find the cut. Anyone on the air may put a file into
// the shared folder and ask for it as a picture.

#include <span>

namespace verevav {

enum class PictureFormat { Png, Jpeg, Bmp, Gif, Other };

PictureFormat pictureFormatOf(std::span<const unsigned char> bytes);

// Whether the file holds all that its structure announces: a JPEG every
// segment and scan up to its end-of-image marker, a GIF every block up to its
// trailer, an uncompressed BMP every row its header declares. A PNG is left to
// its decoder, which checks its compressed data to the end; other formats are
// not known here and count as whole.
bool pictureFileWhole(PictureFormat format, std::span<const unsigned char> bytes);

}  // namespace verevav
