/*
 * Parses and orders semantic versions. parse takes an optional leading "v", rejects numeric parts
 * with leading zeros, splits the pre-release on dots and drops build metadata. compare orders by
 * major, minor and patch as numbers, then by the pre-release identifiers, answering -1, 0 or 1.
 */
#include "updates/SemanticVersion.h"

#include <QRegularExpression>

namespace {

bool isNumeric(const QString &identifier)
{
    return std::all_of(identifier.begin(), identifier.end(), [](QChar c) { return c.isDigit(); });
}

int comparePreRelease(const QStringList &a, const QStringList &b)
{
    // A version without pre-release ranks higher: for "1.0.0" against "1.0.0-rc.1", a is empty, so
    // 1 - 0 gives 1.
    if (a.isEmpty() || b.isEmpty()) {
        return int(a.isEmpty()) - int(b.isEmpty()); // none ranks above any
    }
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const bool aNumber = isNumeric(a[i]);
        const bool bNumber = isNumeric(b[i]);
        // Numeric identifiers compare by length first: "10" against "9" is 2 digits against 1, so
        // 1.
        if (aNumber && bNumber) {
            // No leading zeros, so the longer number is the larger one.
            if (a[i].size() != b[i].size()) {
                return a[i].size() < b[i].size() ? -1 : 1;
            }
        } else if (aNumber != bNumber) {
            // A numeric identifier ranks below an alphanumeric one: "1" against "alpha" gives -1.
            return aNumber ? -1 : 1;
        }
        // Equal-length numbers or two alphanumerics compare by character code, so "alpha" < "beta"
        // and uppercase sorts before lowercase.
        if (const int order = a[i].compare(b[i]); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    // When all shared identifiers are equal, the longer list wins: "alpha" < "alpha.1".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^v?(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
        R"((?:-((?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*)(?:\.(?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))*))?)"
        R"((?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$)"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    SemanticVersion version;
    bool ok[3] = {};
    // Digits beyond 18446744073709551615 fail the conversion, so such a version is refused instead
    // of compared wrongly.
    version.m_major = match.captured(1).toULongLong(&ok[0]);
    version.m_minor = match.captured(2).toULongLong(&ok[1]);
    version.m_patch = match.captured(3).toULongLong(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2]) {
        return std::nullopt; // too large to compare
    }
    // With no pre-release the list stays empty, which compare ranks above every pre-release of the
    // same core.
    if (match.hasCaptured(4)) {
        version.m_preRelease = match.captured(4).split(u'.');
    }
    return version;
}

int compare(const SemanticVersion &a, const SemanticVersion &b)
{
    const auto core = [](const SemanticVersion &v) { return std::tuple(v.m_major, v.m_minor, v.m_patch); };
    if (core(a) != core(b)) {
        return core(a) < core(b) ? -1 : 1;
    }
    return comparePreRelease(a.m_preRelease, b.m_preRelease);
}
