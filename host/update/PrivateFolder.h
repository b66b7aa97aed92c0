#pragma once

#include <QString>

namespace tivora {

// A fresh folder that only the current user can open (mode 0700), made with a random name
// inside a parent folder: an update is downloaded and unpacked only into one of these, so no
// other account can read, swap or plant files in it. Never an existing folder.
//
// Synchronous and thread-safe: each call makes its own folder.
class PrivateFolder {
public:
    // Makes the folder. On failure path() is empty and error() says why.
    static PrivateFolder create(const QString &parent);

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString error() const { return m_error; }

    // Deletes the folder with everything in it; true when nothing is left.
    bool remove();

private:
    QString m_path;
    QString m_error;
};

} // namespace tivora
