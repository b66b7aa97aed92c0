/*
 * Chooses the route for one ticket PDF. A non-blank direct address is fetched trimmed; otherwise
 * the item's ticket-pdf path goes to the authorised download.
 */
#include "TicketPdf.h"

#include "OrdersApi.h"

namespace tivora {

QFuture<DownloadResult> downloadTicketPdf(AuthorizedDownload *downloads, const TicketPdfRequest &request)
{
    // A whitespace-only hint counts as empty, so item 42 gets "ticket-42". A non-blank hint is
    // passed untrimmed.
    const QString hint = request.filenameHint.trimmed().isEmpty()
                             ? QStringLiteral("ticket-%1").arg(request.orderItemId)
                             : request.filenameHint;
    const QString extension = QStringLiteral("pdf");
    const QString fallback = QStringLiteral("ticket");
    if (!request.directUrl.trimmed().isEmpty())
        return downloads->downloadDirectFile(request.directUrl.trimmed(), hint, extension, fallback);
    // The path under the API base, which the download puts in front.
    return downloads->downloadAuthorizedFile(
        OrdersApi::ticketPdfUrl(QString(), request.signature, request.orderItemId), hint, extension,
        fallback);
}

} // namespace tivora
