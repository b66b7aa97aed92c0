#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace tivora {

// The schemes the system may be asked to open: web pages, mail, phone, text messages and
// WhatsApp. Anything else (file:, javascript:, relative addresses...) is refused.
bool isAllowedExternalScheme(const QString &scheme);

// Why an address may not be opened outside the window, or nothing when it may.
std::optional<QString> externalUrlProblem(const QString &address);

// A contact address taken from outside data (a buyer's e-mail or phone) is used only when
// it is plain: no "?", "&", "#", "%", white space or control characters, so it cannot add
// parameters (attachments, extra recipients) to the link.
bool isPlainContactPart(const QString &part);

// "mailto:" + e-mail, "tel:" + phone and the like; an empty URL when the part is not plain.
QUrl contactUrl(const QString &scheme, const QString &part);

} // namespace tivora
