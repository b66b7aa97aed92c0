/*
 * Rules for ticket categories: choosing a localized name, ordering rows, turning a category into
 * the editor's form and back into a save body, and the price and stock texts of a row. Names come
 * from a plain string or from a map of language codes searched in a fixed fallback order. formFor
 * and payload are the two ends of editing. formFor turns numbers into text; payload trims the
 * text, accepts a decimal comma in the price, sends null for an empty field and leaves out a field
 * that is not a non-negative number.
 */
#include "TicketCategoryRules.h"

#include "api/ApiErrorText.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tivora::ticketCategory {

namespace {

// The key of the flag marking a standard category; sorted puts those categories after all others.
const QString Standard = QStringLiteral("is_system");

QString entry(const QJsonObject &names, const QString &code)
{
    const QJsonValue text = names.value(code);
    return text.isString() ? text.toString() : QString();
}

// A count from the service, which may send it as a float.
qint64 count(const QJsonValue &value)
{
    const double number = value.toDouble();
    return std::isfinite(number) ? qRound64(number) : 0;
}

// The number a price or stock field holds: digits with at most one point. Nothing for a text
// that is not a non-negative number, such as one with two separators.
std::optional<double> fieldNumber(const QString &text)
{
    // Accepts "12", "12.", "12.5" and ".5"; rejects an empty text, "1.2.3", "-1" and "1e3".
    static const QRegularExpression decimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    // The C locale reads the point as the decimal separator whatever the user's locale is.
    const double number = QLocale::c().toDouble(text);
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

QString plainNumber(double number)
{
    // Fixed notation with the shortest round-trip digits: 12.5 gives "12.5" and 10 gives "10",
    // never an exponent.
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

} // namespace

const QStringList &swatchColors()
{
    static const QStringList colors{QStringLiteral("#185FA5"), QStringLiteral("#534AB7"),
                                    QStringLiteral("#0F6E56"), QStringLiteral("#BA7517"),
                                    QStringLiteral("#993556"), QStringLiteral("#1F1F1E")};
    return colors;
}

QString name(const QJsonValue &name, const QString &language, NameUse use)
{
    if (name.isString())
        return name.toString();
    if (!name.isObject())
        return {};
    const QJsonObject names = name.toObject();
    // For "pt-BR" the lookup tries "pt" and then "en"; the editor also tries "ru" last. An empty
    // entry is skipped, as if it were missing.
    QStringList codes{language.section(QLatin1Char('-'), 0, 0).toLower(), QStringLiteral("en")};
    if (use == NameUse::Editor)
        codes.append(QStringLiteral("ru"));
    for (const QString &code : codes) {
        const QString text = entry(names, code);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString rowName(const QJsonObject &category, const QString &language)
{
    const QString text = name(category.value(QStringLiteral("name")), language, NameUse::Row);
    // A blank or whitespace-only name shows as a dash; any other name is returned untrimmed.
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

QJsonArray sorted(const QJsonArray &categories, const QString &language)
{
    struct Row {
        bool standard;
        QString name;
        QJsonValue record;
    };
    QList<Row> rows;
    rows.reserve(categories.size());
    for (const QJsonValue &category : categories) {
        const QJsonObject record = category.toObject();
        rows.append({record.value(Standard).toBool(),
                     name(record.value(QStringLiteral("name")), language, NameUse::Row), category});
    }
    QCollator collator{QLocale(language)};
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        // Returning b.standard puts a non-standard category ahead of a standard one; within each
        // group, names compare by the language's collation, and ties keep their input order.
        if (a.standard != b.standard)
            return b.standard;
        return collator.compare(a.name, b.name) < 0;
    });
    QJsonArray result;
    for (const Row &row : rows)
        result.append(row.record);
    return result;
}

TicketCategoryForm formFor(const QJsonObject &category, const QString &language)
{
    const QJsonValue price = category.value(QStringLiteral("price"));
    const QJsonValue quantity = category.value(QStringLiteral("quantity"));
    const QJsonValue color = category.value(QStringLiteral("color"));
    // The price and quantity fields are filled only from JSON numbers, the quantity rounded; an
    // empty or non-string color becomes null.
    return {name(category.value(QStringLiteral("name")), language, NameUse::Editor),
            price.isDouble() ? plainNumber(price.toDouble()) : QString(),
            quantity.isDouble() ? QString::number(count(quantity)) : QString(),
            color.isString() && !color.toString().isEmpty() ? color : QJsonValue(QJsonValue::Null)};
}

QJsonObject payload(const TicketCategoryForm &form)
{
    // The name is always sent, trimmed, even when it ends up empty.
    QJsonObject body{{QStringLiteral("name"), form.name.trimmed()},
                     {QStringLiteral("color"), form.color.isString() ? form.color : QJsonValue::Null}};

    QString price = form.price.trimmed();
    // Only the first comma becomes a point: "1,5" reads as 1.5, while "1,234,5" becomes "1.234,5",
    // fails fieldNumber and the price is left out.
    if (const qsizetype comma = price.indexOf(QLatin1Char(',')); comma >= 0)
        price[comma] = QLatin1Char('.');
    // An empty price sends null to clear it; a text that is no number leaves the key out.
    if (price.isEmpty())
        body.insert(QStringLiteral("price"), QJsonValue::Null);
    else if (const auto number = fieldNumber(price))
        body.insert(QStringLiteral("price"), *number);

    const QString quantity = form.quantity.trimmed();
    if (quantity.isEmpty())
        body.insert(QStringLiteral("quantity"), QJsonValue::Null);
    else if (const auto number = fieldNumber(quantity))
        body.insert(QStringLiteral("quantity"), qRound64(*number));
    return body;
}

std::optional<QString> priceText(const QJsonValue &price, const QString &currencySymbol,
                                 const QString &currencyCode)
{
    if (!price.isDouble())
        return std::nullopt;
    // Always two decimals: 5 gives "5.00", shown as "$5.00" with a symbol or "5.00 EUR" with only
    // a code.
    const QString amount = QString::number(price.toDouble(), 'f', 2);
    if (!currencySymbol.isEmpty())
        return currencySymbol + amount;
    if (!currencyCode.isEmpty())
        return amount + QLatin1Char(' ') + currencyCode;
    return amount;
}

CategoryText stockText(const QJsonObject &category)
{
    // A missing sold count shows as 0.
    const QString sold = QString::number(count(category.value(QStringLiteral("sold"))));
    const QJsonValue quantity = category.value(QStringLiteral("quantity"));
    // A numeric quantity picks the bounded "sold of total" key; null or absent picks the unlimited
    // one.
    if (quantity.isDouble()) {
        return {
            QStringLiteral("tickets.row.stock"),
            {{QStringLiteral("sold"), sold}, {QStringLiteral("total"), QString::number(count(quantity))}}};
    }
    return {QStringLiteral("tickets.row.stockUnlimited"), {{QStringLiteral("sold"), sold}}};
}

bool sameColor(const QJsonValue &color, const QString &swatch)
{
    // Compared without regard to case, so "#185fa5" matches the swatch "#185FA5".
    return color.isString() && color.toString().compare(swatch, Qt::CaseInsensitive) == 0;
}

std::optional<QString> failureDetail(const std::optional<ApiError> &error)
{
    return serviceMessage(error);
}

} // namespace tivora::ticketCategory
