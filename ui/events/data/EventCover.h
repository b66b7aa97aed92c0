#pragma once

#include "EventRecord.h"

#include <QList>
#include <QString>

namespace tivora {

// The image that covers the detail hero: the first card media item with an address and an
// "image/" type, in the encoded form that was checked. Empty (the hero without a cover)
// when there is none, or when that address is not one the client may load: only https, or
// http to this machine; never file:, data: or the like from the service's data.
QString coverImageUrl(const QList<CardMediaItem> &media);

} // namespace tivora
