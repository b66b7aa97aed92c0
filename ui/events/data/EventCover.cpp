/*
 * The card media are scanned in the given order, and only the first item with an address and image
 * type is passed to loadableRemoteAddress and returned.
 */
#include "EventCover.h"

#include "api/RemoteAddress.h"

namespace tivora {

QString coverImageUrl(const QList<CardMediaItem> &media)
{
    for (const CardMediaItem &item : media) {
        if (item.url && !item.url->isEmpty() && item.mime_type &&
            item.mime_type->startsWith(QLatin1String("image/")))
            return loadableRemoteAddress(*item.url);
    }
    return {};
}

} // namespace tivora
