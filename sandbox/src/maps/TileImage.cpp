/*
 * Renders a map tile as PNG bytes. It draws a pale fill whose hue comes from the tile's
 * coordinates, grey lines along the top and left edges, and the z/x/y label, drawn pixel by pixel
 * from the built-in 5×7 glyphs and scaled up.
 */
#include "maps/TileImage.h"

#include <QBuffer>
#include <QImage>
#include <QString>
#include <array>

namespace {

constexpr int kSize = 256;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// 5×7 glyphs, one row of bits per byte (bit 4 is the left column).
using Glyph = std::array<unsigned char, kGlyphHeight>;
constexpr std::array<Glyph, 10> kDigits{{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
}};
constexpr Glyph kSlash{0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10};

void drawText(QImage &image, const QString &text, int top, QRgb colour)
{
    // Labels over 12 characters use scale 2, so the longest label the tile routes allow,
    // "19/524287/524287" at 16 characters of 12 px each, still fits in 256 px.
    const int scale = text.size() > 12 ? 2 : 3;
    const int advance = (kGlyphWidth + 1) * scale;
    // Centres the text; adding one scale removes the blank column after the last glyph. For
    // "0/0/0" at scale 3: (256 − 5·18 + 3)/2 = 84.
    int left = (kSize - int(text.size()) * advance + scale) / 2;
    for (const QChar ch : text) {
        const Glyph &glyph = ch == u'/' ? kSlash : kDigits.at(size_t(ch.digitValue()));
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                if ((glyph.at(size_t(row)) & (0x10 >> column)) == 0)
                    continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        image.setPixel(left + column * scale + dx, top + row * scale + dy, colour);
            }
        }
        left += advance;
    }
}

} // namespace

QByteArray tilePng(int z, int x, int y)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    // A pale tint that changes from tile to tile, so seams and misplaced tiles show.
    const int hue = (x * 47 + y * 89 + z * 13) % 360;
    image.fill(QColor::fromHsl(hue, 90, 225));
    const QRgb line = qRgb(160, 160, 160);
    // Only the top and left edges are drawn; the neighbouring tiles' own lines complete the grid.
    for (int i = 0; i < kSize; ++i) {
        image.setPixel(i, 0, line);
        image.setPixel(0, i, line);
    }
    drawText(image, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y), kSize / 2 - 10, qRgb(60, 60, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
