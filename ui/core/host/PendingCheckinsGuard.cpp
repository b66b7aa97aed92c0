/*
 * Answers the registered counter's future, or a ready zero when none is registered.
 */
#include "PendingCheckinsGuard.h"

namespace tivora {

QFuture<int> PendingCheckinsGuard::count() const
{
    return m_counter ? m_counter() : QtFuture::makeReadyFuture(0);
}

} // namespace tivora
