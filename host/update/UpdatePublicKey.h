#pragma once

#include <QByteArrayView>
#include <array>

namespace tivora {

// The key that update packages must be signed with: the Base64 text of a two-line
// public-key file (a comment naming the key's 16-digit hexadecimal id, then the key line:
// the tag "Ed", the 8-byte id and the 32-byte Ed25519 key, in Base64).
class UpdatePublicKey {
public:
    enum class Status {
        Valid,
        NoKey,     // nothing configured: this build has no updater
        Malformed, // configured, but not a key of the expected form
    };
    using KeyId = std::array<unsigned char, 8>;
    using Key = std::array<unsigned char, 32>;

    // The key this client was built with.
    static UpdatePublicKey fromBuild();
    // Empty text is NoKey; anything else must be the exact form above.
    static UpdatePublicKey fromBase64(QByteArrayView text);

    Status status() const { return m_status; }
    bool isValid() const { return m_status == Status::Valid; }
    const KeyId &keyId() const { return m_keyId; }
    const Key &key() const { return m_key; }

private:
    Status m_status = Status::NoKey;
    KeyId m_keyId{};
    Key m_key{};
};

} // namespace tivora
