#pragma once

#include <QString>

namespace tivora {

// The description as the detail view shows it: plain text as stored (trimmed), or the texts and list
// items of a block document, without tags, separated by blank lines. Entities stay as they
// are. Empty when there is nothing to show.
QString descriptionPlainText(const QString &description);

} // namespace tivora
