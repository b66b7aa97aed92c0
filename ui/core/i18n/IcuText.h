/*
 * Converts text between QString and ICU's UnicodeString by handing over the same UTF-16 code units
 * with an explicit length, and cuts any locale code down to its lowercase language part, whether
 * it is split by hyphens or underscores.
 */
#pragma once

#include <QString>
#include <unicode/unistr.h>

namespace tivora::icutext {

inline icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// "sr-Latn-RS", "en_US" and "RU" all start with the language.
inline QString languagePart(const QString &code)
{
    return code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

} // namespace tivora::icutext
