/*
 * Writes small image files to the temporary directory and loads them back as a texture and a
 * sprite. One test follows known pixels through encoding and decoding to pin down row order, alpha
 * and naming; the other checks that a broken and a missing file both report their path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/AssetLoadError.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureLoader.h"

namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The image writer passes its output here with the context pointer it was given; appending keeps
// earlier chunks if it calls more than once.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A 2 x 2 image: top row red, green; bottom row blue, white (as an image file lists rows top first).
std::string SmallPng() {
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, 2, 2, 4, rgba, 2 * 4);
    return png;
}

TEST(TextureLoader, DecodesAPngWithRowZeroAtTheBottom) {
    const std::string path = WriteFile("united_kingdom.png", SmallPng());
    const auto texture = engine::LoadTexture(path);
    EXPECT_EQ(texture->name, "united_kingdom");
    ASSERT_EQ(texture->width, 2);
    ASSERT_EQ(texture->height, 2);
    EXPECT_EQ(texture->GetPixel(0, 0), (core::Rgba{0, 0, 1, 1}));
    EXPECT_EQ(texture->GetPixel(0, 1), (core::Rgba{1, 0, 0, 1}));
    // Pixel (1, 0) is bottom right, the white one, whose alpha byte 128 becomes about 0.502.
    EXPECT_NEAR(texture->GetPixel(1, 0).a, 128.0f / 255.0f, 1e-6f);

    const auto sprite = engine::LoadSprite(path);
    EXPECT_EQ(sprite->name, "united_kingdom");
    EXPECT_EQ(sprite->width, 2.0f);
}

TEST(TextureLoader, BadFilesFailWithTheirPath) {
    const std::string broken = WriteFile("broken.png", "\x89PNG\r\n\x1a\n not really");
    const std::string missing = ::testing::TempDir() + "no_such_flag.png";
    for (const std::string& path : {broken, missing}) {
        try {
            engine::LoadSprite(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const engine::AssetLoadError& e) {
            // rfind with start position 0 can match just at the beginning, so this is a
            // starts-with test.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": image: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
