#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tivora {

// Values compressed and sealed with the installation's key (XSalsa20-Poly1305) before they reach the
// disk. A sealed value is stored as a JSON string with a marker. Without a key values are
// stored and read as they are; with one, a value without the marker is refused like a
// damaged one (what was stored before sealing is sealed once, see SealingMigration).
class SealedText {
public:
    static constexpr int KeyBytes = 32;

    // An empty key seals nothing: the JSON text is stored as it is.
    explicit SealedText(QByteArray key = {});

    bool sealing() const { return !m_key.isEmpty(); }
    static QByteArray newKey();
    // What every sealed value begins with.
    static QString markerPrefix() { return QStringLiteral("\"tivora-sealed:"); }
    static bool isSealed(const QString &stored) { return stored.startsWith(markerPrefix()); }

    // Without a key, `text` must be UTF-8 (JSON): it is stored as it is.
    QString seal(const QByteArray &text) const;
    // The text, or nullopt when sealed with another key, damaged, or not sealed while this has a key.
    std::optional<QByteArray> open(const QString &stored) const;

private:
    QByteArray m_key;
};

} // namespace tivora
