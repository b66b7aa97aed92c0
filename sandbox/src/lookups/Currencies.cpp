/*
 * Serves a fixed table of currency codes whose ids are their positions plus one, and a few display
 * symbols. idOf and containsId translate between codes and ids. json lists id and code pairs,
 * while record and records add the symbol, which is null where none is known.
 */
#include "lookups/Currencies.h"

#include <QJsonObject>
#include <iterator>

namespace {

// An id is the position here plus one: append new codes at the end, never reorder or remove.
constexpr const char *kCodes[] = {
    "EUR", "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT", "BGN",
    "BHD", "BIF", "BMD", "BND", "BOB", "BRL", "BSD", "BTN", "BWP", "BYN", "BZD", "CAD", "CDF", "CHF", "CLP",
    "CNY", "COP", "CRC", "CUP", "CVE", "CZK", "DJF", "DKK", "DOP", "DZD", "EGP", "ERN", "ETB", "FJD", "FKP",
    "GBP", "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HTG", "HUF", "IDR", "ILS", "INR",
    "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW", "KRW", "KWD", "KYD", "KZT",
    "LAK", "LBP", "LKR", "LRD", "LSL", "LYD", "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRU", "MUR",
    "MVR", "MWK", "MXN", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK",
    "PHP", "PKR", "PLN", "PYG", "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD",
    "SHP", "SLE", "SOS", "SRD", "SSP", "STN", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP", "TRY", "TTD",
    "TWD", "TZS", "UAH", "UGX", "USD", "UYU", "UZS", "VED", "VES", "VND", "VUV", "WST", "XAF", "XCD", "XOF",
    "XPF", "YER", "ZAR", "ZMW", "ZWG",
};

// The number of codes, which is also the highest valid id.
constexpr qint64 kCount = qint64(std::size(kCodes));

struct Symbol {
    const char *code;
    const char *symbol; // UTF-8
};

constexpr Symbol kSymbols[] = {
    {"EUR", "€"}, {"USD", "$"}, {"GBP", "£"},  {"RUB", "₽"}, {"RSD", "дин."}, {"JPY", "¥"},
    {"CNY", "¥"}, {"INR", "₹"}, {"UAH", "₴"},  {"KZT", "₸"},   {"TRY", "₺"},    {"GEL", "₾"},
    {"ILS", "₪"}, {"KRW", "₩"}, {"PLN", "zł"}, {"CHF", "Fr"},  {"AMD", "֏"},    {"AZN", "₼"},
};

QJsonValue symbolOf(const char *code)
{
    // A linear search; a code without an entry gives JSON null.
    for (const Symbol &symbol : kSymbols) {
        if (qstrcmp(symbol.code, code) == 0) {
            return QString::fromUtf8(symbol.symbol);
        }
    }
    return QJsonValue();
}

} // namespace

namespace Currencies {

std::optional<qint64> idOf(const QString &code)
{
    for (qint64 i = 0; i < kCount; ++i) {
        // The comparison is exact and case-sensitive, e.g. "EUR" gives 1 and "eur" gives nullopt.
        if (code == QLatin1String(kCodes[i])) {
            return i + 1;
        }
    }
    return std::nullopt;
}

bool containsId(qint64 id)
{
    // Ids are 1-based, so 0 and anything above kCount are invalid.
    return id >= 1 && id <= kCount;
}

QJsonArray json()
{
    QJsonArray result;
    for (qint64 i = 0; i < kCount; ++i) {
        result.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                  {QStringLiteral("code"), QString::fromLatin1(kCodes[i])}});
    }
    return result;
}

QJsonObject record(qint64 id)
{
    // An out-of-range id gives an empty object rather than an error.
    if (!containsId(id)) {
        return {};
    }
    return {{QStringLiteral("id"), id},
            {QStringLiteral("code"), QString::fromLatin1(kCodes[id - 1])},
            {QStringLiteral("symbol"), symbolOf(kCodes[id - 1])}};
}

QJsonArray records()
{
    QJsonArray result;
    // Counting from 1 to kCount inclusive keeps every id valid for record.
    for (qint64 id = 1; id <= kCount; ++id) {
        result.append(record(id));
    }
    return result;
}

} // namespace Currencies
