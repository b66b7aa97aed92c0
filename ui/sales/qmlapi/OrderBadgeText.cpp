/*
 * Picks badge text: translates a label's key when present, else shows its plain text.
 */
#include "OrderBadgeText.h"

#include "AppContext.h"

namespace tivora {

QString statusBadgeText(const AppContext *context, const OrderStatusLabel &label)
{
    if (label.key.isEmpty())
        return label.plainText;
    return context ? context->t(label.key) : label.key;
}

} // namespace tivora
