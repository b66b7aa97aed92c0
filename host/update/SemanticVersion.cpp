/*
 * Parses and orders semantic version strings. parse strips an optional leading "v", checks and
 * drops the build part after '+', collects the pre-release identifiers after the first '-', and
 * then demands exactly three numeric core fields. compare orders by major, minor and patch, then
 * by the pre-release list, using the identifier helpers in the anonymous namespace. The build part
 * is never stored, so toString writes back only the core and the pre-release.
 */
#include "SemanticVersion.h"

namespace tivora {

namespace {

bool isNumeric(QStringView part)
{
    if (part.isEmpty())
        return false;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Digits only, without a leading zero (except "0" itself).
std::optional<qulonglong> number(QStringView part)
{
    // "0" passes and "01" is refused, as is anything with a non-digit.
    if (!isNumeric(part) || (part.size() > 1 && part.front() == u'0'))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = part.toULongLong(&ok);
    // Digits that overflow 64 bits make toULongLong fail, so for example a 25-digit field gives
    // nullopt.
    return ok ? std::optional(value) : std::nullopt;
}

bool isIdentifier(QStringView part)
{
    if (part.isEmpty())
        return false;
    for (QChar c : part) {
        const bool allowed =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

int compareIdentifiers(const QString &a, const QString &b)
{
    const bool aNumber = isNumeric(a);
    const bool bNumber = isNumeric(b);
    if (aNumber && bNumber) {
        // Leading zeros are refused when parsing, so the longer one is the larger.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        // Equal-length digit strings without leading zeros order lexically exactly as numerically,
        // e.g. "12" after "09" cannot arise but "12" before "31" does.
        return a.compare(b);
    }
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    return a.compare(b);
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(QStringView text)
{
    if (text.startsWith(u'v'))
        text = text.mid(1);
    // The '+' is handled before the '-' so that a dash inside build metadata, as in
    // "1.0.0+build-5", is not taken for a pre-release.
    if (const qsizetype plus = text.indexOf(u'+'); plus >= 0) {
        const QStringView build = text.mid(plus + 1);
        for (QStringView part : build.split(u'.')) {
            if (!isIdentifier(part))
                return std::nullopt;
        }
        text = text.left(plus);
    }
    SemanticVersion version;
    // Only the first dash splits, so in "1.0.0-rc-1" the pre-release is the single identifier
    // "rc-1"; a trailing "1.0.0-" yields an empty part and is refused.
    if (const qsizetype dash = text.indexOf(u'-'); dash >= 0) {
        for (QStringView part : text.mid(dash + 1).split(u'.')) {
            // A numeric identifier with a leading zero, such as "beta.01", makes the whole version
            // invalid.
            if (!isIdentifier(part) || (isNumeric(part) && !number(part)))
                return std::nullopt;
            version.m_preRelease.append(part.toString());
        }
        text = text.left(dash);
    }
    const QList<QStringView> core = text.split(u'.');
    if (core.size() != 3)
        return std::nullopt;
    const auto major = number(core[0]);
    const auto minor = number(core[1]);
    const auto patch = number(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    version.m_major = *major;
    version.m_minor = *minor;
    version.m_patch = *patch;
    return version;
}

int SemanticVersion::compare(const SemanticVersion &other) const
{
    if (m_major != other.m_major)
        return m_major < other.m_major ? -1 : 1;
    if (m_minor != other.m_minor)
        return m_minor < other.m_minor ? -1 : 1;
    if (m_patch != other.m_patch)
        return m_patch < other.m_patch ? -1 : 1;
    if (m_preRelease.isEmpty() || other.m_preRelease.isEmpty())
        return int(m_preRelease.isEmpty()) - int(other.m_preRelease.isEmpty());
    const qsizetype common = std::min(m_preRelease.size(), other.m_preRelease.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int order = compareIdentifiers(m_preRelease[i], other.m_preRelease[i]))
            return order < 0 ? -1 : 1;
    }
    if (m_preRelease.size() == other.m_preRelease.size())
        return 0;
    // With an equal common prefix, the longer list is larger: "alpha" before "alpha.1".
    return m_preRelease.size() < other.m_preRelease.size() ? -1 : 1;
}

QString SemanticVersion::toString() const
{
    QString text = QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
    if (!m_preRelease.isEmpty())
        text += u'-' + m_preRelease.join(u'.');
    return text;
}

} // namespace tivora
