#pragma once

#include "api/ApiError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace tivora {

// What the tickets screen makes of a ticket category record, and what it sends back.

// The editor's fields: texts as typed, the colour as chosen (null for none).
struct TicketCategoryForm {
    QString name;
    QString price;
    QString quantity;
    QJsonValue color = QJsonValue::Null;

    bool operator==(const TicketCategoryForm &) const = default;
};

// A text still to be translated: its key and the values to fill in.
struct CategoryText {
    QString key;
    QVariantMap values;

    bool operator==(const CategoryText &) const = default;
};

namespace ticketCategory {

// Rows and the sort fall back no further than English; the editor also tries Russian, so a
// category named in Russian alone does not open with an empty name.
enum class NameUse { Row, Editor };

// The swatches, in the order they are drawn.
const QStringList &swatchColors();

// A text name unchanged; from a language object the base of `language` ("sr-Latn" → "sr"),
// else "en", else (editor only) "ru". Empty when nothing fits.
QString name(const QJsonValue &name, const QString &language, NameUse use);
// The name a row shows: "—" when there is none.
QString rowName(const QJsonObject &category, const QString &language);

// Categories that are not standard first, each group by name in the language's collation.
QJsonArray sorted(const QJsonArray &categories, const QString &language);

// The form for an existing category; a new one starts from TicketCategoryForm{}.
TicketCategoryForm formFor(const QJsonObject &category, const QString &language);

// The body of create and update: the name trimmed and always a plain text; a price or stock
// that is not a non-negative number is left out, an empty one is null.
QJsonObject payload(const TicketCategoryForm &form);

// "€5.00", "5.00 RSD" or "5.00"; nothing for a free category (the row says "Free").
std::optional<QString> priceText(const QJsonValue &price, const QString &currencySymbol,
                                 const QString &currencyCode);
// "{{sold}} of {{total}}" with a stock, else "{{sold}} sold".
CategoryText stockText(const QJsonObject &category);

// Whether a stored colour is this swatch: "#0f6e56" is "#0F6E56".
bool sameColor(const QJsonValue &color, const QString &swatch);

// The second line of a failed save or delete: the service's own message, also for a refusal
// that came with a non-2xx status; nothing when the service gave no message.
std::optional<QString> failureDetail(const std::optional<ApiError> &error);

} // namespace ticketCategory

} // namespace tivora
