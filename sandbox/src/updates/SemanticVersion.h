#pragma once

#include <QStringList>
#include <QStringView>
#include <optional>

// A version as release descriptions write it: "1.0.1", "v2.0.0-beta.2+build.7".
class SemanticVersion {
public:
    static std::optional<SemanticVersion> parse(QStringView text);

    // Build metadata does not count; a pre-release is lower than its release.
    friend int compare(const SemanticVersion &a, const SemanticVersion &b);

private:
    quint64 m_major = 0;
    quint64 m_minor = 0;
    quint64 m_patch = 0;
    QStringList m_preRelease;
};
