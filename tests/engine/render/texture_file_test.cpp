// When a resource picture's pixels are read: its size at load, its pixels only when asked for, or
// ahead on a worker once a device will draw them. Shown by breaking the file after the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/common/log.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace engine {
namespace {

using render_test::ColorNear;
const Color kGreen{0, 1, 0, 1};

class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = (std::filesystem::path(::testing::TempDir()) /
                ("texture-file-" + std::to_string(::getpid()) + ".png")).string();
        std::string error;
        ASSERT_TRUE(Texture::Create(3, 2, kGreen)->SavePng(file, error)) << error;
    }
    void TearDown() override {
        Texture::DecodeAhead(false);
        std::filesystem::remove(file);
    }
    // Keeps the header (signature and IHDR) and ruins the picture data after it.
    void BreakBody() {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        for (int i = 0; i < 16; ++i) f.put('\x5a');
    }
    std::string file;
};

TEST_F(TextureFileTest, WithNoDeviceAPictureIsDecodedOnlyWhenItsPixelsAreRead) {
    Texture::DecodeAhead(false);
    std::string error;
    auto t = Texture::LoadFileDeferred(file, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_FALSE(t->decodingAhead());

    BreakBody();  // not read yet: the damage shows when the pixels are asked for
    LogCapture log;
    EXPECT_EQ(t->pixels().size(), 3u * 2u * 4u);
    EXPECT_TRUE(ColorNear(t->GetPixel(1, 1), Color::Clear()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, file)) << "the broken file is named";
}

TEST_F(TextureFileTest, AheadOfDrawingThePixelsAreDecodedOnTheWorker) {
    Texture::DecodeAhead(true);
    std::string error;
    auto t = Texture::LoadFileDeferred(file, error);
    ASSERT_TRUE(t) << error;
    Texture::WaitForDecodesAhead();
    BreakBody();  // already decoded: the picture is intact
    EXPECT_FALSE(t->decodingAhead());
    EXPECT_TRUE(ColorNear(t->GetPixel(2, 1), kGreen));
}

TEST_F(TextureFileTest, AFileWithABadHeaderFailsAtLoadWithItsName) {
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << "\x89PNG\r\n\x1a\n not a picture"; }
    std::string error;
    EXPECT_FALSE(Texture::LoadFileDeferred(file, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
