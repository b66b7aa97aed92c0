/*
 * Turns an ordered list of key/value pairs into a form-encoded query string. queryString skips
 * invalid, null and empty-text values and renders each remaining value as text through valueText.
 * It then form-encodes the key and that text byte by byte from UTF-8 and joins the pairs with "&"
 * behind a leading "?".
 */
#include "QueryString.h"

#include <QLocale>
#include <QStringList>

namespace tivora {

namespace {

QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // 'g' with FloatingPointShortest writes the fewest digits that read back as the same
        // double, so 0.1 stays "0.1" and 2.0 becomes "2".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char(','));
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts << (element.isNull() ? QString() : valueText(element));
        return parts.join(QLatin1Char(','));
    }
    default:
        return value.toString();
    }
}

// application/x-www-form-urlencoded: letters, digits and *-._ stay, a space becomes +.
QString formEncode(const QString &text)
{
    QString out;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
            out += QLatin1Char(static_cast<char>(c));
        else if (c == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace

QString queryString(const QueryParams &params)
{
    QStringList entries;
    for (const auto &[key, value] : params) {
        if (!value.isValid() || value.isNull())
            continue;
        // Only empty text is skipped here; a zero or false value still produces "key=0" or
        // "key=false".
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            continue;
        entries << formEncode(key) + QLatin1Char('=') + formEncode(valueText(value));
    }
    return entries.isEmpty() ? QString() : QLatin1Char('?') + entries.join(QLatin1Char('&'));
}

} // namespace tivora
