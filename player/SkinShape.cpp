// The window's outline taken from the skin picture.
#include "SkinShape.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kimbo {

namespace {

// Whether `value` lies within `key` .. key + tolerance, channel by channel.
struct KeyRange
{
    int low[3];
    int high[3];

    KeyRange(std::uint32_t key, std::uint32_t tolerance)
    {
        for (int c = 0; c < 3; ++c) {
            low[c] = int((key >> (8 * c)) & 0xFF);
            high[c] = std::min(255, low[c] + int((tolerance >> (8 * c)) & 0xFF));
        }
    }

    bool contains(QRgb pixel) const
    {
        const int rgb[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
        for (int c = 0; c < 3; ++c) {
            if (rgb[c] < low[c] || rgb[c] > high[c])
                return false;
        }
        return true;
    }
};

std::uint32_t toColorRef(QRgb pixel)
{
    return std::uint32_t(qRed(pixel)) | std::uint32_t(qGreen(pixel)) << 8
        | std::uint32_t(qBlue(pixel)) << 16;
}

} // namespace

QRegion regionFromBitmap(const QImage& bitmap, std::uint32_t key, std::uint32_t tolerance)
{
    // Alpha plays no part, so the colours are compared as stored, not premultiplied.
    const QImage pixels = bitmap.convertToFormat(QImage::Format_ARGB32);
    const KeyRange transparent(key, tolerance);
    std::vector<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            while (x < pixels.width() && transparent.contains(row[x]))
                ++x;
            const int start = x;
            while (x < pixels.width() && !transparent.contains(row[x]))
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    // The runs are sorted by row, then by column, and never touch: the banded form a
    // region is built from directly.
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    return region;
}

std::uint32_t keyColorOf(const QImage& bitmap)
{
    return bitmap.isNull() ? 0 : toColorRef(bitmap.pixel(0, 0));
}

QImage withTransparentColor(QImage bitmap, QRgb color)
{
    QImage result = std::move(bitmap);
    result.convertTo(QImage::Format_ARGB32);
    const QRgb key = color & RGB_MASK;
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((row[x] & RGB_MASK) == key)
                row[x] = key; // alpha 0; the colour stays for the outline to be taken from
        }
    }
    return result;
}

} // namespace kimbo
