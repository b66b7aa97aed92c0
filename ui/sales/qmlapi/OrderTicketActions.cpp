/*
 * Carries out the ticket actions of one order's detail, reading the order from the shared query
 * cache by its signature instead of holding it. E-mails go through mail(), which counts sends in
 * flight per order item in m_sending so QML can mark busy items; sendAllEmails() starts one send
 * per item at once and tallies their results into a single toast. PDF downloads run as a chain:
 * downloadRow() and downloadAll() build a job list, and downloadNext() fetches one job at a time,
 * going on after each success. finishDownloads() gets the saved file names or the first error,
 * resets every flag and shows the toast.
 */
#include "OrderTicketActions.h"

#include "AppContext.h"
#include "OrderDetailModel.h"
#include "api/OrderQueries.h"
#include "api/TicketPdf.h"
#include "data/OrderDetailRules.h"
#include "data/OrderText.h"
#include "query/QueryClient.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QFileInfo>
#include <QJsonArray>
#include <memory>

namespace tivora {

namespace {

QString firstCode(const QJsonObject &entry)
{
    // First non-blank entry of "codes", trimmed; none gives an empty string.
    for (const QJsonValue &code : entry.value(QStringLiteral("codes")).toArray())
        if (!code.toString().trimmed().isEmpty())
            return code.toString().trimmed();
    return {};
}

// A download's own reasons ("Download failed (404)", "No access token") are the user's to
// read, though the client gave them rather than the service.
QString downloadErrorText(const std::optional<ApiError> &error, const QString &fallback)
{
    // Only client-side errors that carry a message are shown as given; any other goes through
    // apiErrorMessage with the fallback.
    if (error && error->kind == ApiError::Kind::Local && !error->message.isEmpty())
        return error->message;
    return apiErrorMessage(error, fallback);
}

} // namespace

OrderTicketActions::OrderTicketActions(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{}

void OrderTicketActions::setSignature(const QString &signature)
{
    if (signature == m_signature)
        return;
    m_signature = signature;
    emit signatureChanged();
}

QVariantList OrderTicketActions::sendingItems() const
{
    QVariantList items;
    // Keys of m_sending in hash order, so the list has no fixed ordering.
    for (auto it = m_sending.cbegin(); it != m_sending.cend(); ++it)
        items.append(it.key());
    return items;
}

QString OrderTicketActions::t(const QString &key, const QVariantMap &values) const
{
    return m_context ? m_context->t(key, values) : key;
}

QJsonObject OrderTicketActions::order() const
{
    // The cache's data under OrderQueries::detailKey(m_signature), or an empty object when there
    // is no context, no signature or no cached entry.
    if (!m_context || m_signature.isEmpty())
        return {};
    return m_context->core()
        ->queries()
        ->queryData(OrderQueries::detailKey(m_signature))
        .value_or(QJsonValue())
        .toObject();
}

QFuture<ApiResult> OrderTicketActions::mail(qint64 orderItemId)
{
    // Dereferences m_context unchecked, so callers test it first.
    const OrderQueries queries(m_context->core()->api(), m_context->core()->queries());
    // Raised before the request and lowered in its callback; at zero the key is removed so
    // sendEmail can send that item again. For example two sends of item 7 make the count 2, and
    // the first to finish leaves 1.
    ++m_sending[orderItemId];
    emit changed();
    return thenAlive(
        m_context->core()->queries()->mutate(queries.sendTicketEmail(m_signature),
                                             QJsonObject{{QStringLiteral("orderItemId"), orderItemId}}),
        this, [this, orderItemId](const ApiResult &result) {
            if (--m_sending[orderItemId] <= 0)
                m_sending.remove(orderItemId);
            emit changed();
            // The result is passed on so callers can add their own reaction.
            return result;
        });
}

void OrderTicketActions::sendEmail(qint64 orderItemId)
{
    // Ids of 0 or below are not sent, and a send already in flight for the item makes this do
    // nothing.
    if (!m_context || orderItemId <= 0 || m_sending.contains(orderItemId))
        return;
    thenAlive(mail(orderItemId), this, [this](const ApiResult &result) {
        if (result.ok()) {
            m_context->toasts()->success(t(QStringLiteral("orderDetail.toast.emailSentTitle")),
                                         t(QStringLiteral("orderDetail.toast.emailSentBody")));
        } else {
            m_context->toasts()->error(
                t(QStringLiteral("orderDetail.toast.emailFailedTitle")),
                apiErrorMessage(result.error, t(QStringLiteral("orderDetail.toast.emailFailedBody"))));
        }
    });
}

void OrderTicketActions::sendAllEmails()
{
    // m_sendingAll keeps a second batch from starting while one runs.
    if (!m_context || m_sendingAll)
        return;
    const QList<qint64> items = ticketOrderItems(order());
    if (items.isEmpty()) {
        // An order with no items still gets a toast, chosen by the outcome for 0 sent of 0.
        const EmailSendOutcome none = ticketEmailOutcome(0, 0);
        m_context->toasts()->show(none.tone, t(none.titleKey), t(none.bodyKey));
        return;
    }
    m_sendingAll = true;
    emit changed();
    struct Tally {
        int ended = 0;
        int sent = 0;
    };
    // Shared by all callbacks, so whichever finishes last sees the final counts; e.g. 3 items with
    // 2 successes toast the outcome for sent 2, total 3.
    auto tally = std::make_shared<Tally>();
    const int total = int(items.size());
    for (const qint64 item : items) {
        thenAlive(mail(item), this, [this, tally, total](const ApiResult &result) {
            // A success adds 1 and a failure 0.
            tally->sent += result.ok();
            if (++tally->ended < total)
                return;
            m_sendingAll = false;
            emit changed();
            const EmailSendOutcome outcome = ticketEmailOutcome(tally->sent, total);
            m_context->toasts()->show(outcome.tone, t(outcome.titleKey),
                                      t(outcome.bodyKey, {{QStringLiteral("sent"), outcome.sent},
                                                          {QStringLiteral("total"), outcome.total}}));
        });
    }
}

QFuture<DownloadResult> OrderTicketActions::fetchPdf(const PdfJob &job)
{
    return downloadTicketPdf(m_context->core()->downloads(),
                             {m_signature, job.orderItemId, job.pdfUrl, job.hint});
}

void OrderTicketActions::downloadRow(int row)
{
    if (!m_context || m_downloading)
        return;
    const QList<TicketRow> rows = ticketRows(order());
    // An out-of-range row or a row without a PDF URL does nothing and sets no flag.
    if (row < 0 || row >= rows.size() || rows.at(row).pdfUrl.isEmpty())
        return;
    const TicketRow &ticket = rows.at(row);
    // Only a row download sets the item id; downloadAll leaves it 0.
    m_downloadingItem = ticket.orderItemId;
    downloadNext({{ticket.orderItemId, ticket.pdfUrl, ticket.code.isEmpty() ? ticket.name : ticket.code}},
                 {});
}

void OrderTicketActions::downloadAll()
{
    if (!m_context || m_downloading)
        return;
    QList<PdfJob> jobs;
    // Jobs come straight from the "tickets" array, skipping entries whose trimmed pdf_url is
    // empty, and take the entry's name as their hint.
    for (const QJsonValue &value : order().value(QStringLiteral("tickets")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString pdfUrl = entry.value(QStringLiteral("pdf_url")).toString().trimmed();
        if (!pdfUrl.isEmpty())
            jobs.append({jsonId(entry.value(QStringLiteral("order_item_id"))), pdfUrl,
                         entry.value(QStringLiteral("name")).toString()});
    }
    if (jobs.isEmpty()) {
        m_context->toasts()->info(t(QStringLiteral("orderDetail.toast.pdfUnavailableTitle")),
                                  t(QStringLiteral("orderDetail.toast.pdfUnavailableBody")));
        return;
    }
    // One file is named like a row's: after its first code.
    if (jobs.size() == 1) {
        const QJsonObject entry = order().value(QStringLiteral("tickets")).toArray().first().toObject();
        const QString code = firstCode(entry);
        // The hint changes only when that entry has a non-blank code.
        if (!code.isEmpty())
            jobs.first().hint = code;
    }
    // downloading itself is raised by downloadNext when it takes the first job.
    m_downloadingAll = true;
    downloadNext(jobs, {});
}

void OrderTicketActions::downloadNext(QList<PdfJob> jobs, QStringList saved)
{
    // An empty list ends the run as a success, listing every file saved so far.
    if (jobs.isEmpty()) {
        finishDownloads(saved, std::nullopt);
        return;
    }
    // Raised once per run; later steps find it already set.
    if (!m_downloading) {
        m_downloading = true;
        emit changed();
    }
    const PdfJob job = jobs.takeFirst();
    // jobs and saved travel by value in the capture, so each step carries its own remaining list;
    // the first failed download ends the chain and later jobs are never fetched.
    thenAlive(fetchPdf(job), this, [this, jobs, saved](const DownloadResult &result) mutable {
        if (!result.ok()) {
            finishDownloads(saved, result.error);
            return;
        }
        // Only the file name of the saved path goes into the toast.
        saved.append(QFileInfo(result.savedPath).fileName());
        downloadNext(jobs, saved);
    });
}

void OrderTicketActions::finishDownloads(const QStringList &saved, const std::optional<ApiError> &error)
{
    // All download flags are reset before the toast, on success and failure alike, so a new
    // download can start at once.
    m_downloading = false;
    m_downloadingAll = false;
    m_downloadingItem = 0;
    emit changed();
    if (error) {
        m_context->toasts()->error(
            t(QStringLiteral("orderDetail.toast.downloadFailedTitle")),
            downloadErrorText(error, t(QStringLiteral("orderDetail.toast.downloadFailedBody"))));
        return;
    }
    // A success lists every saved file name, separated by commas.
    m_context->toasts()->success(t(QStringLiteral("orderDetail.toast.pdfSavedTitle")),
                                 t(QStringLiteral("orderDetail.toast.pdfSavedBody"),
                                   {{QStringLiteral("file"), saved.join(QStringLiteral(", "))}}));
}

} // namespace tivora
