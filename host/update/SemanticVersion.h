#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace tivora {

// A version number as releases are named: MAJOR.MINOR.PATCH with an optional pre-release
// ("-beta.2") and build ("+abc") part; a leading "v" is allowed. Build parts do not order.
class SemanticVersion {
public:
    static std::optional<SemanticVersion> parse(QStringView text);

    // Negative, zero or positive, by the rules of semantic versioning: a pre-release comes
    // before its release; numeric identifiers order as numbers and before alphanumeric ones.
    int compare(const SemanticVersion &other) const;

    QString toString() const;

private:
    qulonglong m_major = 0;
    qulonglong m_minor = 0;
    qulonglong m_patch = 0;
    QStringList m_preRelease;
};

} // namespace tivora
