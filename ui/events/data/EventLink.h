#pragma once

#include "EventRecord.h"

#include <QString>
#include <optional>

namespace tivora {

// The public page of an event, ready to copy or open: "https://" in front of an address
// without a web scheme; nothing when event_url is blank.
std::optional<QString> publicEventUrl(const QString &eventUrl);
std::optional<QString> publicEventUrl(const EventRecord &event);

} // namespace tivora
