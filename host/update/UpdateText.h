#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace tivora {

// Standard padded Base64 with nothing tolerated: no stray characters, no missing padding,
// no unused bits set. A text has exactly one accepted spelling, so what was signed or
// built in cannot be altered without the change being noticed.
std::optional<QByteArray> decodeStrictBase64(QByteArrayView text);

// The lines of a key or signature file: LF or CR LF, one final line break allowed.
QList<QByteArray> splitFileLines(QByteArrayView text);

} // namespace tivora
