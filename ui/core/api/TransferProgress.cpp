#include "TransferProgress.h"

namespace tivora {

void TransferProgress::report(qint64 done, qint64 total)
{
    // Qt signals (0, 0) once a transfer ends; that says nothing new about the bytes moved.
    if (m_cancelled || (done == m_done && total == m_total) || (total <= 0 && m_total > 0))
        return;
    m_done = done;
    m_total = total;
    emit changed();
}

void TransferProgress::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelRequested();
}

} // namespace tivora
