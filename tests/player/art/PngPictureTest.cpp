// PNG pictures decoded into surfaces: exact at their size in the format asked for, and what
// is no picture refused.
#include "art/PngPicture.h"
#include "SdlSurfaces.h"
#include "art/PlayerArt.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

using kimbo::SurfacePtr;
using kimbo::test::argb;
using kimbo::test::argbAt;
using kimbo::test::rgb;

namespace {

using Rgba = std::array<png_byte, 4>;

// libpng calls this for each piece of output it produces. The io pointer is the string given to
// png_set_write_fn, so appending gathers the pieces in file order.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// An 8-bit RGBA PNG of the pixels, row by row.
std::string encodePng(int w, int h, const std::vector<Rgba>& pixels, bool interlaced = false)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string bytes;
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. Both
    // structs are freed before the throw, since nothing else owns them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode the test picture");
    }
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One pass without interlacing, seven with Adam7. Every row is handed over in every pass, and
    // libpng picks out the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        // A row is passed as a pointer to its first pixel, which works because the four-byte
        // arrays lie back to back in the vector: with w = 3, row 1 starts at pixel 3.
        for (int y = 0; y < h; ++y)
            png_write_row(png, const_cast<png_bytep>(pixels[std::size_t(y * w)].data()));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

SurfacePtr decode(const std::string& bytes, const kimbo::PngDecoding& how)
{
    return kimbo::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            how);
}

} // namespace

TEST(PngPicture, AtItsSizeEveryPixelIsExactInTheFormatAskedFor)
{
    // The faint {9, 8, 7, 6} shows that colours are not multiplied by their alpha: 9 * 6 / 255
    // would round to 0.
    const std::vector<Rgba> pixels = {{1, 2, 3, 255}, {250, 128, 0, 128},   {0, 0, 0, 0},
                                      {9, 8, 7, 6},   {255, 255, 255, 255}, {0, 255, 0, 255}};
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        kimbo::PngDecoding how;
        how.format = format;
        const SurfacePtr picture = decode(encodePng(3, 2, pixels), how);
        ASSERT_EQ(picture->format->format, format);
        ASSERT_EQ(picture->w, 3);
        ASSERT_EQ(picture->h, 2);
        // Index 4 is column 1 of row 1, the white pixel. The PNG order has alpha last, while argb
        // takes it first.
        for (int i = 0; i < 6; ++i) {
            const Rgba& p = pixels[std::size_t(i)];
            EXPECT_EQ(argbAt(*picture, i % 3, i / 3), argb(p[3], p[0], p[1], p[2])) << i;
        }
    }
    // A format without alpha keeps the colours.
    kimbo::PngDecoding opaque;
    opaque.format = SDL_PIXELFORMAT_RGB888;
    const SurfacePtr picture = decode(encodePng(3, 2, pixels), opaque);
    EXPECT_EQ(argbAt(*picture, 0, 0), rgb(1, 2, 3));
}

TEST(PngPicture, WhatIsNoPictureItReadsIsRefusedWithAMessage)
{
    const std::vector<Rgba> pixels(16, Rgba{1, 2, 3, 255});
    const std::string good = encodePng(4, 4, pixels);
    // The interlaced case has the same pixels as the good one, so only the interlacing can cause
    // its refusal.
    const std::string cases[] = {
        "", "not a picture at all", good.substr(0, good.size() / 2), // cut short
        encodePng(4, 4, pixels, true), // interlaced
    };
    for (const std::string& bytes : cases) {
        try {
            decode(bytes, {});
            // Reached only when decode returns. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "read " << bytes.size() << " bytes as a picture";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Cannot read a picture"), std::string::npos);
        }
    }
}
