#pragma once

#include "ApiError.h"

#include <QString>

namespace tivora {

// The whole text of a failure, for an alert: the field errors one per line when there are
// any, else the message (a refusal's; for an answer outside 2xx, its body's `message`, else
// the error's own). Repeated lines are shown once. Empty when there is nothing to say.
QString apiErrorText(const ApiError &error);

} // namespace tivora
