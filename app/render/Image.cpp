/*
 * Reads single pixels with a bounds check and writes images as PNG; stb_image_write's
 * implementation is compiled here, so defining its macro in a second source file would give
 * duplicate symbols.
 */
#include "app/render/Image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace Orvane::Toppleyard::app {

Image::Pixel Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Widening before multiplying keeps large images from overflowing int. At width 1080, pixel
    // (2, 1) starts at byte (1080 + 2) * 4 = 4328.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    // The writer cannot know the vector's length, so a buffer that does not match the dimensions
    // is refused too.
    if (image.Empty() || image.rgba.size() != static_cast<std::size_t>(image.width) *
                                                  static_cast<std::size_t>(image.height) * 4) {
        if (error != nullptr) *error = "image is empty";
        return false;
    }
    int ok = stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                            image.width * 4);
    if (ok == 0) {
        if (error != nullptr) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace Orvane::Toppleyard::app
