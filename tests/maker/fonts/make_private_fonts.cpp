// Builds the font tests' private fonts: DejaVu Serif renamed to families no installed font has,
// and one copy whose OS/2 fsType says "restricted licence": no embedding allowed.
//
//     make_private_fonts <DejaVuSerif.ttf> <DejaVuSerif-Bold.ttf> <output folder>
#include "PrivateFonts.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using namespace kimbo::test;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// The text as the name table's Windows records hold it: UTF-16, big-endian.
std::string utf16be(std::string_view ascii)
{
    std::string wide;
    for (const char c : ascii) {
        wide.push_back('\0');
        wide.push_back(c);
    }
    return wide;
}

// Replaces every mention of the source family in the font's names, in both the Macintosh
// (one byte a character) and the Windows (UTF-16) records. The new name is as long as the old,
// so no offset in the file moves; the name table's checksum is not looked at by the font tools.
int rename(std::string& font, std::string_view family)
{
    int replaced = 0;
    for (const auto& [from, to] :
         {std::pair{std::string(PrivateFonts::SourceFamily), std::string(family)},
          std::pair{utf16be(PrivateFonts::SourceFamily), utf16be(family)}}) {
        for (std::size_t at = font.find(from); at != std::string::npos; at = font.find(from, at)) {
            font.replace(at, from.size(), to);
            at += to.size();
            ++replaced;
        }
    }
    return replaced;
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int length)
{
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + std::size_t(i)));
    return value;
}

// Sets the OS/2 table's fsType, found through the table directory after the sfnt header.
void setFsType(std::string& font, std::uint16_t fsType)
{
    const std::uint32_t tables = bigEndian(font, 4, 2);
    for (std::uint32_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * std::size_t(i);
        if (font.compare(record, 4, "OS/2") != 0)
            continue;
        const std::size_t fsTypeAt = bigEndian(font, record + 8, 4) + 8;
        font.at(fsTypeAt) = char(fsType >> 8);
        font.at(fsTypeAt + 1) = char(fsType & 0xFF);
        return;
    }
    throw std::runtime_error("the font has no OS/2 table");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <regular.ttf> <bold.ttf> <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::string regular = readFile(argv[1]);
        const std::string bold = readFile(argv[2]);
        const std::string folder = argv[3];
        const auto make = [&](std::string font, std::string_view family, std::string_view name,
                              bool locked) {
            if (rename(font, family) == 0)
                throw std::runtime_error("no name of the family "
                                         + std::string(PrivateFonts::SourceFamily));
            if (locked)
                setFsType(font, 0x0002);
            writeFile(folder + "/" + std::string(name), font);
        };
        make(regular, PrivateFonts::Family, PrivateFonts::RegularFile, false);
        make(bold, PrivateFonts::Family, PrivateFonts::BoldFile, false);
        make(regular, PrivateFonts::LockedFamily, PrivateFonts::LockedFile, true);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_private_fonts: %s\n", error.what());
        return 1;
    }
    return 0;
}
