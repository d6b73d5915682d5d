/*
 * Tests SavePng by reading its output back with stb_image, a decoder separate from the code under
 * test, and checks which images and paths it refuses. This file holds the stb_image
 * implementation, which may be compiled into only one source file of a program.
 */
#include "app/render/Image.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_SIMD  // the SIMD paths need optimisation to compile their immediates
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <filesystem>

namespace Orvane::Toppleyard::app {
namespace {

TEST(SavePng, WritesPixelsTopRowFirst) {
    Image image;
    image.width = 3;
    image.height = 2;
    // Red is i * 40, from 0 to 200, so each of the six pixels differs and a swapped row or column
    // shows up.
    for (int i = 0; i < 6; ++i)
        image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(i * 40), 7, 200, 255});
    std::string path = (std::filesystem::path(::testing::TempDir()) / "savepng_test.png").string();
    std::string error;
    ASSERT_TRUE(SavePng(image, path, &error)) << error;

    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the decoded data 3 * 2 * 4 = 24 bytes, the same layout as
    // image.rgba.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + 24), image.rgba);
    stbi_image_free(data);
    // Column 2 of row 1 is pixel 1 * 3 + 2 = 5, whose red is 5 * 40 = 200.
    EXPECT_EQ(image.At(2, 1).r, 200);
    EXPECT_EQ(image.At(3, 0).a, 0) << "out of range reads are zero";
}

TEST(SavePng, RefusesEmptyImagesAndUnwritablePaths) {
    std::string error;
    EXPECT_FALSE(SavePng(Image{}, ::testing::TempDir() + "/empty.png", &error));
    EXPECT_FALSE(error.empty());
    // A 2x2 RGBA image needs 16 bytes and this one has 3. The call also leaves out the error
    // pointer, which is optional.
    Image bad{2, 2, std::vector<std::uint8_t>(3)};  // too few bytes for 2x2
    EXPECT_FALSE(SavePng(bad, ::testing::TempDir() + "/bad.png"));
    Image ok{1, 1, {1, 2, 3, 4}};
    EXPECT_FALSE(SavePng(ok, "/nonexistent-dir/x/y.png", &error));
}

}  // namespace
}  // namespace Orvane::Toppleyard::app
