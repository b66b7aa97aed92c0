#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace tivora::qr {

// The text of the first QR code in the image; other symbologies are not looked for.
std::optional<QString> decode(const QImage &image);
// A QR code of `text`, `side` pixels square, black on white (tests and demo images).
QImage encode(const QString &text, int side);

} // namespace tivora::qr
