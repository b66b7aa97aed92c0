/*
 * Builds one icon from the three embedded PNG sizes.
 */
#include "AppIcon.h"

namespace tivora {

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {32, 128, 256})
        icon.addFile(QStringLiteral(":/tivora/icons/%1x%1/tivora.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace tivora
