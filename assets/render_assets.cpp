// Renders every picture of both programs from its SVG source into the PNG beside it, at the pixel
// size the SVG declares or at twice that size for the player's art. Usage:
// kimbo_render_assets <assets folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// How a rendered picture is finished before it is saved.
enum class Finish
{
    Soft, // anti-aliased edges over transparency, as drawn
    MagentaCutout, // opaque inside, exact magenta outside, hard edge between (the shaped skin)
};

struct Picture
{
    Picture(QString svg, QString png, Finish finish = Finish::Soft, QSize size = {}, int scale = 1)
        : svg(std::move(svg))
        , png(std::move(png))
        , finish(finish)
        , size(size)
        , scale(scale)
    {
    }
    QString svg;
    QString png;
    Finish finish;
    QSize size; // the SVG's own size when not given
    int scale; // times the size
};

constexpr QRgb kMagenta = 0xFFFF00FF;

// A skin pixel that comes close to the key colour would be cut out with the outside by the
// player's shape tolerance; pull it away so only the true outside is magenta.
QRgb awayFromKey(QRgb pixel)
{
    if (qRed(pixel) >= 0xD0 && qGreen(pixel) <= 0x40 && qBlue(pixel) >= 0xD0)
        return qRgb(qRed(pixel), 0x60, qBlue(pixel));
    return pixel;
}

// Every pixel at least half covered becomes opaque skin, every other pixel exact magenta: no
// blended pink fringe survives along the outline.
void cutOutOnMagenta(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qAlpha(pixel) < 128 ? kMagenta : awayFromKey(pixel | 0xFF000000u);
        }
    }
}

QImage render(const QString& svgPath, const Picture& picture)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        throw std::runtime_error("Cannot read the picture " + svgPath.toStdString());
    const QSize size =
        (picture.size.isValid() ? picture.size : renderer.defaultSize()) * picture.scale;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                               | QPainter::TextAntialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (picture.finish == Finish::MagentaCutout)
        cutOutOnMagenta(image);
    return image;
}

// The picture's pixels as PNG rows of one colour type: a palette when it has at most 256
// colours, else RGB when every pixel is opaque, else RGBA.
struct PngRows
{
    int colorType = PNG_COLOR_TYPE_RGBA;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    std::vector<std::vector<png_byte>> rows;
};

PngRows rowsOf(const QImage& image, bool paletted)
{
    PngRows out;
    bool opaque = true;
    std::unordered_map<QRgb, int> colors;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            opaque = opaque && qAlpha(line[x]) == 255;
            if (paletted && colors.size() <= 256)
                colors.emplace(line[x], int(colors.size()));
        }
    }
    if (paletted && colors.size() <= 256) {
        out.colorType = PNG_COLOR_TYPE_PALETTE;
        out.palette.resize(colors.size());
        out.paletteAlpha.resize(colors.size());
        for (const auto& [color, index] : colors) {
            out.palette[std::size_t(index)] = {png_byte(qRed(color)), png_byte(qGreen(color)),
                                               png_byte(qBlue(color))};
            out.paletteAlpha[std::size_t(index)] = png_byte(qAlpha(color));
        }
    } else {
        out.colorType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::vector<png_byte> row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (out.colorType == PNG_COLOR_TYPE_PALETTE) {
                row.push_back(png_byte(colors.at(p)));
                continue;
            }
            // A fully transparent pixel has no colour worth keeping: zeros compress best.
            const QRgb kept = qAlpha(p) == 0 ? 0 : p;
            row.insert(row.end(),
                       {png_byte(qRed(kept)), png_byte(qGreen(kept)), png_byte(qBlue(kept))});
            if (out.colorType == PNG_COLOR_TYPE_RGBA)
                row.push_back(png_byte(qAlpha(kept)));
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// One lossless encoding of the rows, at zlib's highest level with the given row filters and
// compression strategy.
std::string encode(const PngRows& pixels, int width, int height, int filters, int strategy)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("Cannot start a PNG writer");
    }
    std::string bytes;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("Cannot encode a PNG");
    }
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, pixels.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (pixels.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, pixels.palette.data(), int(pixels.palette.size()));
        png_set_tRNS(png, info, pixels.paletteAlpha.data(), int(pixels.paletteAlpha.size()),
                     nullptr);
    }
    png_set_compression_level(png, Z_BEST_COMPRESSION);
    png_set_compression_mem_level(png, 9);
    png_set_compression_strategy(png, strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(png, info);
    for (const auto& row : pixels.rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The smallest of the encodings tried: every row filter alone and the adaptive choice, each
// with zlib's default and filtered strategies, as palette or as true colour.
std::string smallestPng(const QImage& image)
{
    std::string best;
    for (const bool paletted : {true, false}) {
        const PngRows pixels = rowsOf(image, paletted);
        for (const int filters : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                  PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
            for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
                std::string bytes =
                    encode(pixels, image.width(), image.height(), filters, strategy);
                if (best.empty() || bytes.size() < best.size())
                    best = std::move(bytes);
            }
        }
        if (pixels.colorType != PNG_COLOR_TYPE_PALETTE)
            break; // the true-colour rows were tried already
    }
    return best;
}

void save(const QImage& image, const QString& path)
{
    const std::string bytes = smallestPng(image);
    FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file && std::fclose(file) != 0)
        throw std::runtime_error("Cannot write the picture " + path.toStdString());
    if (!written)
        throw std::runtime_error("Cannot write the picture " + path.toStdString());
}

std::vector<Picture> pictures(const QDir& assets)
{
    // The player carries its art at the ordinary size and at twice the size, for dense screens.
    std::vector<Picture> list{
        {"player/skin.svg", "player/skin.png", Finish::MagentaCutout},
        {"player/bear.svg", "player/bear.png", Finish::Soft},
        {"player/KimboHug.svg", "player/KimboHug.png", Finish::Soft},
        {"player/skin.svg", "player/skin@2x.png", Finish::MagentaCutout, {}, 2},
        {"player/bear.svg", "player/bear@2x.png", Finish::Soft, {}, 2},
        {"player/KimboHug.svg", "player/KimboHug@2x.png", Finish::Soft, {}, 2},
        {"kimbo-icon.svg", "maker/icon.png"},
        {"maker/bear.svg", "maker/bear.png"},
        {"maker/logo.svg", "maker/logo.png"},
        {"maker/help-icon.svg", "maker/help-icon.png"},
        {"maker/video-backdrop.svg", "maker/video-backdrop.png"},
    };
    const QStringList buttons =
        QDir(assets.filePath("maker/buttons")).entryList({"*.svg"}, QDir::Files, QDir::Name);
    for (const QString& name : buttons) {
        const QString base = "maker/buttons/" + name.chopped(4);
        list.push_back({base + ".svg", base + ".png"});
    }
    // The desktop's icon theme sizes; the player's window icon is the 64-pixel one.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        list.push_back(
            {"kimbo-icon.svg", QString("icons/%1.png").arg(side), Finish::Soft, QSize(side, side)});
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    // Rendering needs fonts but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kimbo_render_assets <assets folder>\n");
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    try {
        for (const Picture& picture : pictures(assets)) {
            const QImage image = render(assets.filePath(picture.svg), picture);
            save(image, assets.filePath(picture.png));
            std::printf("%s -> %s (%d x %d)\n", qPrintable(picture.svg), qPrintable(picture.png),
                        image.width(), image.height());
        }
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
