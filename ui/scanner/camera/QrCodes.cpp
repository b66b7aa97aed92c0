/*
 * Reads and writes QR codes with the ZXing library. decode hands 32-bit pixels to the library as
 * they are on little-endian machines and turns anything else into 8-bit grey first, and it asks
 * for one QR symbol only. encode turns the library's bit matrix into a black-on-white greyscale
 * image.
 */
#include "QrCodes.h"

// Texts as UTF-8 strings, the library's coming default.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

namespace tivora::qr {

namespace {

// Grey levels by integer weights: Qt's own conversion is colour-managed and costs more
// than the decoding itself.
QImage luminance(const QImage &image)
{
    // Already grey images are passed through without a copy.
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    QImage gray(rgb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = gray.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = uchar((qRed(in[x]) * 77 + qGreen(in[x]) * 150 + qBlue(in[x]) * 29) >> 8);
    }
    return gray;
}

} // namespace

std::optional<QString> decode(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    // 32-bit pixels go to the library as they are; anything else is made grey first.
    const bool rgb32 = (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) &&
                       QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    // On a big-endian machine the byte order of 32-bit pixels is not B, G, R, X, so those images
    // go through luminance as well.
    const QImage pixels = rgb32 ? image : luminance(image);
    const ZXing::ImageView view(pixels.constBits(), pixels.width(), pixels.height(),
                                rgb32 ? ZXing::ImageFormat::BGRX : ZXing::ImageFormat::Lum,
                                int(pixels.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // Looking for a single symbol lets the library stop after the first code it finds.
    hints.setMaxNumberOfSymbols(1);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

QImage encode(const QString &text, int side)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setMargin(4)
                                        .encode(text.toStdString(), side, side);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < matrix.width(); ++x)
            line[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

} // namespace tivora::qr
