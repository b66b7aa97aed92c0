#pragma once

#include "data/OrderStatus.h"

namespace tivora {

class AppContext;

// A status badge's text in the interface language: the known status's label, else the
// service's own name.
QString statusBadgeText(const AppContext *context, const OrderStatusLabel &label);

} // namespace tivora
