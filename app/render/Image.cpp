#include "app/render/Image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <utility>

#include "platform/Files.h"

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
    auto fail = [error](std::string message) {
        if (error != nullptr) *error = std::move(message);
        return false;
    };
    if (image.Empty() || image.rgba.size() != static_cast<std::size_t>(image.width) *
                                                  static_cast<std::size_t>(image.height) * 4) {
        return fail("image is empty");
    }
    // Encoded in memory first, then written as every other file is: atomically, to a
    // target that may be replaced, with every failure reported.
    std::string png;
    const int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    if (encoded == 0 || png.empty()) return fail("cannot encode " + path + " as PNG");
    if (auto written = ty::WriteFileAtomic(path, png); !written) return fail(written.error());
    return true;
}

}  // namespace Orvane::Toppleyard::app
