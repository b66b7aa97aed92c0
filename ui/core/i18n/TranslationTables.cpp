/*
 * Stores each locale's translation table as nested JSON and turns dot-joined keys into finished
 * texts. mergeDeep folds an incoming table into the stored one recursively. text looks a key up in
 * the asked language and then in English, and picks a plural variant through ICU rules when the
 * values carry a numeric count. fill then substitutes {{name}} placeholders in whatever was found,
 * or in the key itself when nothing matched.
 */
#include "TranslationTables.h"

#include "IcuText.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <memory>
#include <unicode/plurrule.h>

namespace tivora {

namespace {

// Where both sides hold an object under the same key, their contents merge; anything else from the
// overlay (text, number, array, or an object over a text) replaces the base value. Example: base
// {a:{x:"1",y:"2"}} with overlay {a:{y:"3"}} gives {a:{x:"1",y:"3"}}.
QJsonObject merged(QJsonObject base, const QJsonObject &overlay)
{
    for (auto it = overlay.begin(); it != overlay.end(); ++it) {
        const QJsonValue existing = base.value(it.key());
        if (existing.isObject() && it.value().isObject())
            base.insert(it.key(), merged(existing.toObject(), it.value().toObject()));
        else
            base.insert(it.key(), it.value());
    }
    return base;
}

// True when a string sits at any depth of nested objects; strings inside arrays are not looked at,
// so a table of only empty objects or arrays has no texts.
bool containsText(const QJsonObject &table)
{
    return std::any_of(table.begin(), table.end(), [](const QJsonValue &value) {
        return value.isString() || (value.isObject() && containsText(value.toObject()));
    });
}

// CLDR category ("one", "few", "many", "other", ...) of a count in a language.
QString pluralCategory(const QString &language, double count)
{
    // Building rules parses locale data, so each language's rules are kept per thread.
    thread_local std::map<QString, std::unique_ptr<icu::PluralRules>> rulesByLanguage;
    // operator[] creates an empty entry for a new language. If ICU fails, the entry stays empty,
    // so the next call for that language tries to build the rules again.
    auto &rules = rulesByLanguage[language];
    if (!rules) {
        UErrorCode status = U_ZERO_ERROR;
        rules.reset(icu::PluralRules::forLocale(icu::Locale(language.toUtf8().constData()), status));
        if (U_FAILURE(status))
            rules.reset();
    }
    // Without rules every count falls into "other", so findCounted goes on to key_other and then
    // the bare key.
    return rules ? icutext::fromIcu(rules->select(count)) : QStringLiteral("other");
}

QString valueText(const QVariant &value)
{
    // Numbers read as plain decimals: 3 and 2.5, never 3.0 or 2.5e+00.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        // Integers, strings and other types use QVariant's own conversion.
        return value.toString();
    }
}

} // namespace

void TranslationTables::mergeDeep(const QString &locale, const QJsonObject &table)
{
    // An unknown locale yields an empty object, so the first merge stores the table as it is.
    m_tables.insert(locale, merged(m_tables.value(locale), table));
}

bool TranslationTables::hasTexts(const QString &locale) const
{
    return containsText(m_tables.value(locale));
}

std::optional<QString> TranslationTables::find(const QString &language, const QString &key) const
{
    const auto table = m_tables.constFind(language);
    if (table == m_tables.cend())
        return std::nullopt;
    // Example: "tabs.overview" reads table["tabs"]["overview"]. A segment that meets a non-object,
    // or a leaf that is not a string, gives nullopt.
    const QStringList path = key.split(QLatin1Char('.'));
    QJsonValue node = *table;
    for (const QString &segment : path) {
        if (!node.isObject())
            return std::nullopt;
        node = node.toObject().value(segment);
    }
    if (!node.isString())
        return std::nullopt;
    return node.toString();
}

std::optional<QString> TranslationTables::findCounted(const QString &language, const QString &key,
                                                      double count) const
{
    const QString category = pluralCategory(language, count);
    // Example: English with count 1 gives category "one", so key_one, key_other and key are tried
    // in that order. For category "other", key_other is simply tried twice.
    for (const QString &candidate : {key + u'_' + category, key + QStringLiteral("_other"), key}) {
        if (auto found = find(language, candidate))
            return found;
    }
    return std::nullopt;
}

QString TranslationTables::text(const QString &language, const QString &key, const QVariantMap &values) const
{
    bool counted = false;
    // counted is true only when "count" exists and converts to a number; otherwise the plain
    // lookup without plural variants is used.
    const double count = values.value(QStringLiteral("count")).toDouble(&counted);
    QStringList languages{language};
    // English is added only once, so asking for English does not search it twice.
    if (language != fallbackLanguage())
        languages << fallbackLanguage();
    for (const QString &candidate : languages) {
        if (auto found = counted ? findCounted(candidate, key, count) : find(candidate, key))
            return fill(*found, values);
    }
    // With no text in either language, the key itself is returned, still run through fill.
    return fill(key, values);
}

QString TranslationTables::fill(const QString &text, const QVariantMap &values)
{
    if (values.isEmpty() || !text.contains(QLatin1String("{{")))
        return text;
    // A name is any run without braces or whitespace, and spaces inside the braces are allowed, so
    // "{{ count }}" captures "count".
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{\\s*([^{}\\s]+)\\s*\\}\\}"));
    QString result;
    qsizetype copied = 0;
    auto matches = placeholder.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const auto value = values.constFind(match.captured(1));
        // An unknown name leaves copied where it was, so its placeholder is copied verbatim
        // together with the next chunk.
        if (value == values.cend())
            continue;
        // Example: "Hi {{name}}!" with name "Ann" appends "Hi " and then "Ann", and moves copied
        // past "}}". The tail "!" is added after the loop.
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += valueText(*value);
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace tivora
