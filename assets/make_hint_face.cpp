// Makes the face the player draws its hints with: a free sans face cut down to the characters
// of the hint texts, small enough to live inside the program, and the face's licence beside it
// (the face itself keeps its copyright and the licence's address).
//
//     make_hint_face <DejaVuSans.ttf> <hint-face.ttf> <hint-face-LICENSE.txt>
#include "window/HintTexts.h"

#include <hb-subset.h>
#include <hb.h>

#include <hb-ot.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: make_hint_face <DejaVuSans.ttf> <hint-face.ttf> <licence.txt>\n");
        return 2;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(argv[1]);
    if (!blob) {
        std::fprintf(stderr, "make_hint_face: cannot read %s\n", argv[1]);
        return 1;
    }
    hb_face_t* face = hb_face_create(blob, 0);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (const std::string_view text : kimbo::HintTexts::All) {
        for (const char c : text)
            hb_set_add(unicodes, static_cast<unsigned char>(c)); // the hints are ASCII
    }
    // The face keeps its layout tables, so that the hints shape as with the whole face (the
    // ligature of "ff", the kerning of "Tu"). Its hinting goes: the player draws the hints
    // with light hinting, which FreeType's auto-hinter does from the outlines alone. Its
    // mathematical layout goes too; the subsetter drops the glyph names by itself.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_add(hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG),
               HB_TAG('M', 'A', 'T', 'H'));
    // The names kept: the usual ones (copyright, family, style, version) and the licence's
    // address; the licence's whole text (some 9 KB) goes into the file beside the face.
    hb_set_add(hb_subset_input_set(input, HB_SUBSET_SETS_NAME_ID), HB_OT_NAME_ID_LICENSE_URL);
    hb_face_t* subset = hb_subset_or_fail(face, input);
    if (!subset) {
        std::fprintf(stderr, "make_hint_face: cannot cut down %s\n", argv[1]);
        return 1;
    }
    hb_blob_t* result = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(result, &length);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes, std::streamsize(length));
    unsigned licenceLength =
        hb_ot_name_get_utf8(face, HB_OT_NAME_ID_LICENSE, HB_LANGUAGE_INVALID, nullptr, nullptr);
    std::string licence(licenceLength + 1, '\0');
    ++licenceLength;
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_LICENSE, HB_LANGUAGE_INVALID, &licenceLength,
                        licence.data());
    licence.resize(licenceLength);
    std::ofstream licenceOut(argv[3], std::ios::binary | std::ios::trunc);
    licenceOut << "The hints' face, hint-face.ttf, is DejaVu Sans cut down to the hint texts' "
                  "characters.\nIts licence, as the face states it:\n\n"
               << licence << '\n';
    hb_blob_destroy(result);
    hb_face_destroy(subset);
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    if (!out || !licenceOut) {
        std::fprintf(stderr, "make_hint_face: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
