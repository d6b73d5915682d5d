#pragma once
// An RGBA8 image read back from the GPU, rows top to bottom.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::Toppleyard::app {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row 0 is the top

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y), y counted from the top; out-of-range reads give zeros.
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Pixel At(int x, int y) const;
};

// Writes the image as a PNG file, atomically as every file of the game is written
// (ty::WriteFileAtomic: a link is replaced, never written through, and only a regular file
// or nothing may stand at `path`); false, with a message a player understands, when it cannot.
[[nodiscard]] bool SavePng(const Image& image, const std::string& path,
                           std::string* error = nullptr);

}  // namespace Orvane::Toppleyard::app
