// PNG pictures decoded row by row into SDL surfaces.
#include "art/PngPicture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace kimbo {

namespace {

// Decodes a PNG held in memory into a 32-bit SDL surface. decodePng checks the signature and lets
// PngReader drive libpng: the header is read first, then each row, then the end, an order libpng
// depends on. libpng pulls its bytes through readBytes, which moves the offset in Reader forward.
// An error in libpng goes to fail, which stores the message and jumps back into the PngReader
// function that made the call; that function returns false and its public caller throws. Packing
// turns each RGBA pixel of a row into the surface's own layout.
struct Reader
{
    const unsigned char* data;
    std::size_t size;
    std::size_t offset = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // The offset never passes the size, so the subtraction cannot wrap, whereas offset + length
    // could for a huge length.
    if (length > reader->size - reader->offset)
        png_error(png, "the picture ends early");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

// libpng reports an error by jumping back to the setjmp of the call that failed; the message
// is kept for the exception thrown from there.
struct ErrorText
{
    char text[200] = "";
};

[[noreturn]] void fail(png_structp png, png_const_charp message)
{
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    // A message longer than 199 characters is cut, and the text still ends in a null.
    std::snprintf(error->text, sizeof error->text, "%s", message);
    longjmp(png_jmpbuf(png), 1);
}

void ignoreWarning(png_structp, png_const_charp)
{
}

// Where the channels of a 32-bit format lie.
struct Packing
{
    // Bit shifts within the pixel value: in ARGB8888 red lies at 16, green at 8, blue at 0 and
    // alpha at 24.
    int r, g, b, a;
    bool alpha;

    explicit Packing(const SDL_PixelFormat& format)
        : r(format.Rshift)
        , g(format.Gshift)
        , b(format.Bshift)
        , a(format.Ashift)
        , alpha(format.Amask != 0)
    {
    }
    Uint32 pack(Uint8 red, Uint8 green, Uint8 blue, Uint8 opacity) const
    {
        Uint32 pixel = Uint32(red) << r | Uint32(green) << g | Uint32(blue) << b;
        // Without an alpha mask the opacity is dropped, so the unused bits stay 0.
        if (alpha)
            pixel |= Uint32(opacity) << a;
        return pixel;
    }
};

// pack shifts whole bytes without scaling them, so each channel has to be 8 bits wide (a loss of
// 0); alpha may be missing altogether, as in RGB888.
bool isPackable(Uint32 format)
{
    if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format))
        return false;
    SDL_PixelFormat* details = SDL_AllocFormat(format);
    if (!details)
        return false;
    const bool whole = details->Rloss == 0 && details->Gloss == 0 && details->Bloss == 0
        && (details->Amask == 0 || details->Aloss == 0);
    SDL_FreeFormat(details);
    return whole;
}

// libpng's reading state. Each call into libpng sits in a function of its own with a setjmp
// and nothing to destroy, so an error's jump skips no destructor.
class PngReader
{
public:
    PngReader(const unsigned char* data, std::size_t size)
        : m_reader{data, size}
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_error, fail, ignoreWarning);
        m_info = m_png ? png_create_info_struct(m_png) : nullptr;
        if (!m_info)
            throw std::runtime_error("Cannot read a picture: out of memory");
        png_set_read_fn(m_png, &m_reader, readBytes);
    }
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    // libpng holds pointers to m_reader and m_error inside this object, so it must not be copied
    // or moved.
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Reads the header and sets every picture to come as 8-bit RGBA rows.
    void readHeader(png_uint_32& width, png_uint_32& height, bool& interlaced)
    {
        if (!header(width, height, interlaced))
            throw error();
    }
    void readRow(png_bytep row)
    {
        if (!row_(row))
            throw error();
    }
    void readEnd()
    {
        if (!end())
            throw error();
    }

private:
    bool header(png_uint_32& width, png_uint_32& height, bool& interlaced)
    {
        // The jump target is set anew in each function, because a jump into one that has already
        // returned is undefined.
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_info(m_png, m_info);
        width = png_get_image_width(m_png, m_info);
        height = png_get_image_height(m_png, m_info);
        interlaced = png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
        // Palettes, low-depth greys and transparency entries are expanded, 16-bit samples cut to
        // 8, greys made RGB, and a picture without alpha gets 0xFF, opaque.
        png_set_expand(m_png);
        png_set_strip_16(m_png);
        png_set_gray_to_rgb(m_png);
        png_set_add_alpha(m_png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(m_png, m_info);
        // decodePng's row buffer holds width * 4 bytes, so any other row length has to stop here
        // before a row is written.
        if (png_get_rowbytes(m_png, m_info) != width * 4)
            png_error(m_png, "unexpected row layout");
        return true;
    }
    bool row_(png_bytep row)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_row(m_png, row, nullptr);
        return true;
    }
    bool end()
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_end(m_png, nullptr);
        return true;
    }
    std::runtime_error error() const
    {
        return std::runtime_error(std::string("Cannot read a picture: ") + m_error.text);
    }

    Reader m_reader;
    ErrorText m_error;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

} // namespace

SurfacePtr decodePng(const unsigned char* data, std::size_t size, const PngDecoding& how)
{
    // The length is tested first, since the signature check reads 8 bytes.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        throw std::runtime_error("Cannot read a picture: it is not a PNG");
    PngReader reader(data, size);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
    reader.readHeader(width, height, interlaced);
    // The loop below reads each row once, while an interlaced picture comes in several passes.
    if (interlaced)
        throw std::runtime_error("Cannot read a picture: interlaced pictures are not read");
    // At 16384 × 16384 a row takes 65536 bytes and the whole picture 2^30, so the int offsets
    // below do not overflow.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        throw std::runtime_error("Cannot read a picture: its size is out of range");

    const Uint32 format = isPackable(how.format) ? how.format : Uint32(SDL_PIXELFORMAT_ARGB8888);
    SurfacePtr surface = makeSurface(int(width), int(height), format);
    const Packing packing(*surface->format);

    std::vector<png_byte> row(std::size_t(width) * 4);
    for (int y = 0; y < int(height); ++y) {
        // Rows are found by the pitch, which may be larger than width * 4.
        auto* out =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        reader.readRow(row.data());
        for (png_uint_32 x = 0; x < width; ++x) {
            const png_byte* p = row.data() + 4 * x;
            out[x] = packing.pack(p[0], p[1], p[2], p[3]);
        }
    }
    // Reading on to the closing chunk makes a file cut off after its last row fail too.
    reader.readEnd();
    return surface;
}

} // namespace kimbo
