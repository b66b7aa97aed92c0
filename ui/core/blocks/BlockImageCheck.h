#pragma once

#include <QString>
#include <optional>

namespace tivora {

// The largest image a block accepts, in bytes (10 MiB).
inline constexpr qint64 kMaxBlockImageBytes = 10'485'760;

// A file chosen for an image block, before it is sent.
struct BlockImageFile {
    QString path;
    QString fileName; // what the upload is called
    QString mimeType; // found from the content, never from the name
};

// What stops a chosen file from being sent: the translation key of the error toast.
struct BlockImageRefusal {
    QString messageKey;
};

// The checks in the order the user meets them: a file that cannot be read, then its size,
// then its type. A file of exactly the limit is accepted.
std::optional<BlockImageRefusal> checkBlockImage(const QString &path, BlockImageFile *accepted = nullptr);

} // namespace tivora
