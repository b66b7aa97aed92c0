#pragma once

#include "api/AuthorizedDownload.h"

#include <QFuture>
#include <QString>

namespace tivora {

// One ticket PDF to save: the item's own address when the service gave one, else the order's
// authorised address for the item.
struct TicketPdfRequest {
    QString signature;
    qint64 orderItemId = 0;
    QString directUrl;
    QString filenameHint; // empty: "ticket-" and the item's id
};

// downloadTicketPdf: an address the service handed out is fetched as it stands (no token, no
// client headers); otherwise the item's ticket-pdf path under the API with the session's token.
// Saved as "<hint>.pdf", "ticket.pdf" when the hint names nothing.
QFuture<DownloadResult> downloadTicketPdf(AuthorizedDownload *downloads, const TicketPdfRequest &request);

} // namespace tivora
