#pragma once

#include <QString>

namespace tivora {

// Whether this copy of the client may replace its own executable: only on Linux builds (the
// Windows client goes through its installer, and a packaged install is updated by the package
// manager), only when the executable, with symlinks resolved, is a regular file owned by the
// current user in a folder that user can write.
class SelfUpdateTarget {
public:
    // executablePath: the running executable, as QCoreApplication::applicationFilePath() gives it.
    static SelfUpdateTarget check(const QString &executablePath);

    bool isAllowed() const { return !m_path.isEmpty(); }
    // The file to replace (symlinks resolved); empty when not allowed.
    QString path() const { return m_path; }
    // Why not, in a few English words, for the log; empty when allowed.
    QString reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

} // namespace tivora
