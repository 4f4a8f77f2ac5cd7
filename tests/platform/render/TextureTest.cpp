/*
 * Checks how a Texture made from encoded bytes hands out its pixels, lets them go and gets them
 * back. A small PNG is written to disk and read in again, so each test has both the encoded bytes
 * and the exact pixels they must decode to. Edited pixels, pictures made in memory and damaged
 * bytes are the cases where decoding again is impossible or gives a substitute.
 */
#include "platform/render/Texture.h"
#include "platform/io/Files.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// A 3x2 PNG with a different colour in every pixel.
struct Png {
    std::vector<uint8_t> rgba, bytes;
    Png() {
        for (int i = 0; i < 6; ++i) rgba.insert(rgba.end(), {uint8_t(40 * i), uint8_t(200 - 30 * i), 7, 255});
        test::TempDir dir;
        EXPECT_TRUE(WritePng(dir / "t.png", rgba, 3, 2));
        bytes = *files::ReadAll(dir / "t.png");
    }
};

TEST(Texture, AnImageDecodesWhenFirstReadAndAgainAfterItsPixelsWereLetGo) {
    Png png;
    auto t = Texture::FromImage(png.bytes.data(), png.bytes.size(), "t");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixels(), png.rgba);
    EXPECT_TRUE(t->releaseDecodedPixels());
    EXPECT_EQ(t->pixels(), png.rgba) << "the bytes give the same picture again (for a new GL context)";
}

TEST(Texture, ChangedPixelsAreKept) {
    Png png;
    auto t = Texture::FromImage(png.bytes.data(), png.bytes.size(), "t");
    ASSERT_TRUE(t);
    const unsigned before = t->revision();
    t->mutablePixels()[0] = 1;
    EXPECT_GT(t->revision(), before);
    // Letting go is refused here, because decoding the bytes again would bring back the old first
    // byte and lose the edit.
    EXPECT_FALSE(t->releaseDecodedPixels());
    EXPECT_EQ(t->pixels()[0], 1);
    Texture made(2, 2);
    EXPECT_FALSE(made.releaseDecodedPixels()) << "a picture made in memory has nothing to decode from";
}

TEST(Texture, BytesThatAreNoImageFailAndABrokenBodyDrawsMagentaAtTheStatedSize) {
    const std::string text = "not an image at all";
    EXPECT_FALSE(Texture::FromImage(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    Png png;
    // The PNG signature takes 8 bytes and the IHDR chunk 25, so 40 bytes still state the 3x2 size
    // but hold no image data.
    std::vector<uint8_t> cut(png.bytes.begin(), png.bytes.begin() + 40); // the header, then nothing
    auto t = Texture::FromImage(cut.data(), cut.size(), "cut");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->pixels().size(), 3u * 2 * 4);
    for (size_t i = 0; i < t->pixels().size(); i += 4)
        EXPECT_EQ((std::vector<uint8_t>(t->pixels().begin() + i, t->pixels().begin() + i + 4)),
                  (std::vector<uint8_t>{255, 0, 255, 255}));
}

} // namespace
} // namespace tw
