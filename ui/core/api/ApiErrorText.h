#pragma once

#include "ApiError.h"

#include <QString>
#include <optional>

namespace tivora {

// The whole text of a failure, for an alert: the field errors one per line when there are
// any, else the message (a refusal's; for an answer outside 2xx, its body's `message`, else
// the error's own). Repeated lines are shown once. Empty when there is nothing to say.
QString apiErrorText(const ApiError &error);

// The second line of a failed save or delete: the service's own message, also for a refusal
// that came with a non-2xx status; nothing when the service gave no message.
std::optional<QString> serviceMessage(const std::optional<ApiError> &error);

} // namespace tivora
