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

// One mail recipient: exactly one "@" with text on both sides, and nothing that separates
// recipients or starts headers ("," ";" "?" "&" "%" "#" "<" ">", white space, controls).
bool isPlainMailAddress(const QString &address);

// A phone number as people write it: an optional leading "+", then digits and "()-." with
// spaces inside; at least one digit.
bool isPlainPhoneNumber(const QString &number);

// "mailto:" + e-mail, "tel:" or "sms:" + phone (spaces dropped) and the like; an empty URL
// when the part is not plain for its scheme.
QUrl contactUrl(const QString &scheme, const QString &part);

} // namespace tivora
