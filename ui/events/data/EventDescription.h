#pragma once

#include <QString>

namespace tivora {

// The description as the detail view shows it: plain text as stored (trimmed), or the texts and list
// items of a block document, without tags and with entities decoded, separated by blank lines.
// Empty when there is nothing to show.
QString descriptionPlainText(const QString &description);

} // namespace tivora
