/*
 * Decides whether a chosen file may be sent as a block image, returning the translation key of the
 * first check it fails, or nothing when all pass; on success it also fills the caller's
 * BlockImageFile when one is given.
 */
#include "blocks/BlockImageCheck.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>

namespace tivora {

std::optional<BlockImageRefusal> checkBlockImage(const QString &path, BlockImageFile *accepted)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return BlockImageRefusal{QStringLiteral("editorBlock.image.unreadable")};
    if (info.size() > kMaxBlockImageBytes)
        return BlockImageRefusal{QStringLiteral("editorBlock.image.tooLarge")};
    // The name may lie (a text file called photo.png); the first bytes do not.
    const QString mimeType = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent).name();
    if (!mimeType.startsWith(QLatin1String("image/")))
        return BlockImageRefusal{QStringLiteral("editorBlock.image.invalidType")};
    // Nothing is written unless every check passed, so a refused file leaves *accepted untouched.
    if (accepted) {
        accepted->path = info.absoluteFilePath();
        // When the path has no file name part, the upload is named from the current milliseconds
        // since the epoch with a .jpg suffix.
        accepted->fileName = info.fileName().isEmpty()
                                 ? QStringLiteral("image-%1.jpg").arg(QDateTime::currentMSecsSinceEpoch())
                                 : info.fileName();
        accepted->mimeType = mimeType;
    }
    return std::nullopt;
}

} // namespace tivora
