// Font subsets through HarfBuzz's subsetter, and the embedding rights of a font's OS/2 table.
#include "fonts/FontSubset.h"

#include <hb-subset.h>
#include <hb.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace kimbo {

namespace {

struct BlobRelease
{
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct FaceRelease
{
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct InputRelease
{
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobRelease>;
using FacePtr = std::unique_ptr<hb_face_t, FaceRelease>;
using InputPtr = std::unique_ptr<hb_subset_input_t, InputRelease>;

// fsType's bits: the usage permissions in the low four (of which only "restricted" forbids
// carrying the font), then the two flags.
constexpr unsigned RestrictedLicense = 0x0002;
constexpr unsigned PreviewAndPrint = 0x0004;
constexpr unsigned Editable = 0x0008;
constexpr unsigned NoSubsetting = 0x0100;
constexpr unsigned BitmapOnly = 0x0200;
// Where fsType stands in the OS/2 table: after version, xAvgCharWidth and usWeightClass and
// usWidthClass.
constexpr unsigned FsTypeOffset = 8;

// Face `index` of the file, which must hold glyphs.
FacePtr openFace(const std::string& path, int index)
{
    BlobPtr blob(hb_blob_create_from_file_or_fail(path.c_str()));
    if (!blob)
        throw FontSubsetError("Cannot read the font " + path);
    FacePtr face(hb_face_create(blob.get(), unsigned(index)));
    if (!face || hb_face_get_glyph_count(face.get()) == 0)
        throw FontSubsetError("The file " + path + " holds no font face " + std::to_string(index));
    return face;
}

} // namespace

EmbeddingRights embeddingRights(const std::string& path, int index)
{
    const FacePtr face = openFace(path, index);
    const BlobPtr table(hb_face_reference_table(face.get(), HB_TAG('O', 'S', '/', '2')));
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(table.get(), &length);
    EmbeddingRights rights;
    if (!bytes || length < FsTypeOffset + 2)
        return rights;
    const unsigned fsType = unsigned(static_cast<unsigned char>(bytes[FsTypeOffset])) << 8
        | static_cast<unsigned char>(bytes[FsTypeOffset + 1]);
    // Where several usage bits are set, the least restrictive one counts.
    const bool restricted =
        (fsType & RestrictedLicense) && !(fsType & (PreviewAndPrint | Editable));
    rights.mayEmbed = !restricted && !(fsType & BitmapOnly);
    rights.maySubset = !(fsType & NoSubsetting);
    return rights;
}

namespace {

InputPtr subsetInput(const std::string& path)
{
    InputPtr input(hb_subset_input_create_or_fail());
    if (!input)
        throw FontSubsetError("Cannot cut down the font " + path + ": out of memory");
    // Every layout feature stays, so that the runs shape exactly as with the whole font.
    hb_set_t* features = hb_subset_input_set(input.get(), HB_SUBSET_SETS_LAYOUT_FEATURE_TAG);
    hb_set_clear(features);
    hb_set_invert(features);
    return input;
}

std::string subsetBytes(const std::string& path, hb_face_t* face, hb_subset_input_t* input)
{
    const FacePtr subset(hb_subset_or_fail(face, input));
    if (!subset)
        throw FontSubsetError("Cannot cut down the font " + path);
    const BlobPtr blob(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(blob.get(), &length);
    if (!bytes || length == 0)
        throw FontSubsetError("Cannot cut down the font " + path);
    return std::string(bytes, length);
}

} // namespace

std::string subsetFont(const std::string& path, int index, const std::vector<char32_t>& characters)
{
    const FacePtr face = openFace(path, index);
    const InputPtr input = subsetInput(path);
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (const char32_t c : characters)
        hb_set_add(unicodes, hb_codepoint_t(c));
    return subsetBytes(path, face.get(), input.get());
}

std::string wholeFace(const std::string& path, int index)
{
    const FacePtr face = openFace(path, index);
    if (index == 0) {
        std::ifstream file(path, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file.good() && !file.eof())
            throw FontSubsetError("Cannot read the font " + path);
        return bytes;
    }
    // A later face of a collection: taken out of it with every glyph and character.
    const InputPtr input = subsetInput(path);
    hb_face_collect_unicodes(face.get(), hb_subset_input_unicode_set(input.get()));
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    hb_set_add_range(glyphs, 0, hb_face_get_glyph_count(face.get()) - 1);
    return subsetBytes(path, face.get(), input.get());
}

} // namespace kimbo
