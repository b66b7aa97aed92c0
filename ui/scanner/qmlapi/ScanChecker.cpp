/*
 * Checks a ticket code and keeps the one result the sheet shows. check() trims the code and marks
 * the check as running; with an event chosen it asks the offline store first, and only a miss, or
 * having no event, goes to askService(). askService() answers "offline, not found" without a
 * connection and otherwise sends the scanTicket mutation. Both paths end in show(), which stores
 * the result, gives it the next number in m_shown and plays its sound, and then in finish(), which
 * ends the check and emits checkFinished. undo() takes a check-in back through the revertCheckin
 * mutation, or, for one accepted offline, by removing its queued entry; the result number lets a
 * late answer leave a newer result open.
 */
#include "ScanChecker.h"

#include "AppContext.h"
#include "ScannerServices.h"
#include "api/ScannerQueries.h"
#include "data/ScanResult.h"
#include "device/FeedbackSounds.h"
#include "device/NetworkStatus.h"
#include "offline/OfflineQueries.h"
#include "offline/OfflineStore.h"
#include "query/QueryClient.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QJsonArray>
#include <chrono>

namespace tivora {

namespace sr = scanresult;

// m_clock counts milliseconds on the steady clock, so changes to the wall clock cannot shorten or
// stretch the same-code window.
ScanChecker::ScanChecker(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
    , m_services(ScannerServices::of(m_context))
    , m_clock([] {
        using namespace std::chrono;
        return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    })
{
    // A language change re-emits changed so the sheet's texts are translated again.
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &ScanChecker::changed);
}

void ScanChecker::setEventUuid(const QString &uuid)
{
    // Setting the same uuid again emits nothing.
    if (uuid == m_eventUuid)
        return;
    m_eventUuid = uuid;
    emit eventUuidChanged();
}

QString ScanChecker::t(const QString &key, const QVariantMap &values) const
{
    // Without a context the key itself is the text.
    return m_context ? m_context->t(key, values) : key;
}

QVariantMap ScanChecker::sheet() const
{
    if (m_result.isEmpty())
        return {};
    const sr::Outcome outcome = sr::outcomeOf(m_result.value(QStringLiteral("result")).toString());
    // The not-saved look overrides the outcome's look, and "admitted" needs both a success and a
    // stored check-in, so an offline acceptance that could not be stored never shows undo.
    const sr::Look look = m_notSaved ? sr::notSavedLook() : sr::lookOf(outcome);
    const bool admitted = outcome == sr::Outcome::Success && !m_notSaved;
    QVariantList rows;
    // Each row's label key is translated; its value goes through as given.
    for (const sr::Row &row : sr::rows(m_result))
        rows.append(
            QVariantMap{{QStringLiteral("label"), t(row.labelKey)}, {QStringLiteral("value"), row.value}});
    // The subtitle fills the {time} and {name} placeholders; a look without an advice key gives an
    // empty advice.
    return {{QStringLiteral("tone"), look.tone},
            {QStringLiteral("icon"), look.icon},
            {QStringLiteral("title"), t(look.titleKey)},
            {QStringLiteral("subtitle"),
             t(look.subtitleKey, {{QStringLiteral("time"), sr::subtitleTime(m_result)},
                                  {QStringLiteral("name"), sr::eventName(m_result)}})},
            {QStringLiteral("advice"), look.adviceKey.isEmpty() ? QString() : t(look.adviceKey)},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("success"), admitted},
            {QStringLiteral("undoVisible"), admitted && sr::hasCheckin(m_result)},
            {QStringLiteral("reverting"), m_reverting}};
}

QString ScanChecker::manualError(const QString &code) const
{
    // The length is counted after trimming: " a " becomes "a" (1), which gets the minimum message
    // with count 2; "ab" gives "".
    return code.trimmed().size() < 2
               ? t(QStringLiteral("scanner.manualSchema.min"), {{QStringLiteral("count"), 2}})
               : QString();
}

bool ScanChecker::repeatsLastCode(const QString &code) const
{
    // A repeat needs the same code, a recorded time and less than 1500 ms since: taken at 10000
    // and again at 11400 is 1400, which is dropped; at 11500 it is 1500, which is checked.
    return code == m_lastCode && m_lastCodeAt && m_clock() - *m_lastCodeAt < SameCodeWindowMs;
}

bool ScanChecker::decoded(const QString &code)
{
    // busy() covers both a running check and an open result, so camera frames never replace a
    // shown result.
    if (busy() || code.isEmpty() || repeatsLastCode(code))
        return false;
    // The code and time are recorded before the check, so a repeat is dropped even while the first
    // check is still running.
    m_lastCode = code;
    m_lastCodeAt = m_clock();
    check(code);
    return true;
}

bool ScanChecker::scannedByHand(const QString &code)
{
    // A second read of the ticket just shown leaves its result alone.
    if (m_reverting || code.isEmpty() || repeatsLastCode(code))
        return false;
    // A new code closes a finished result so that busy() does not refuse it in decoded(); while a
    // check runs, decoded() still returns false.
    if (hasResult() && !m_checking)
        clearResult();
    return decoded(code);
}

void ScanChecker::check(const QString &raw)
{
    const QString code = raw.trimmed();
    // Every early exit still emits checkFinished, so callers waiting for it always get it; the
    // m_checking test keeps a second check from starting while one runs.
    if (code.isEmpty() || !m_services || m_checking) {
        emit checkFinished();
        return;
    }
    m_checking = true;
    emit changed();
    // Without an event there is no offline validator to ask.
    if (m_eventUuid.isEmpty()) {
        askService(code);
        return;
    }
    // The uuid is copied so the answer is handled for the event it was asked about, even if
    // setEventUuid changes m_eventUuid meanwhile.
    const QString eventUuid = m_eventUuid;
    thenAlive(m_services->offline()->handleOfflineScan(eventUuid, code), this,
              [this, code, eventUuid](const offline::Verdict &verdict) {
                  // A miss means the offline data has no answer for this code, so the service
                  // decides.
                  if (verdict.miss) {
                      askService(code);
                      return;
                  }
                  // A queued entry changes the pending count, so the pending query for that event
                  // is invalidated.
                  if (verdict.pending)
                      m_context->core()->queries()->invalidate(OfflineQueries::pendingKey(eventUuid));
                  m_resultEvent = eventUuid;
                  // The queued entry's client_nonce is kept so undoOffline can find that entry in
                  // the queue again.
                  show(verdict.result,
                       verdict.pending ? verdict.pending->value(QStringLiteral("client_nonce")).toString()
                                       : QString(),
                       verdict.notSaved);
                  finish();
              });
}

void ScanChecker::askService(const QString &code)
{
    // Without a connection the result is the offline not-found one, and the check still ends
    // through finish().
    if (!m_services->network()->isOnline()) {
        show(sr::offlineNotFound());
        finish();
        return;
    }
    const QString eventUuid = m_eventUuid;
    const ScannerQueries queries(m_context->core()->api());
    // With no event chosen, eventUuid is sent as JSON null rather than an empty string.
    const QJsonObject variables{{QStringLiteral("qrcode"), code},
                                {QStringLiteral("eventUuid"),
                                 eventUuid.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(eventUuid)}};
    thenAlive(m_context->core()->queries()->mutate(queries.scanTicket(), variables), this,
              [this, eventUuid](const ApiResult &answer) {
                  // A canceled request shows no toast; success, failure and cancel all end through
                  // finish().
                  if (answer.ok()) {
                      m_resultEvent = eventUuid;
                      show(answer.value.toObject());
                  } else if (!answer.error->canceled) {
                      m_context->toasts()->error(t(QStringLiteral("scanner.toast.scanFailedTitle")),
                                                 t(QStringLiteral("scanner.toast.scanFailedBody")));
                  }
                  finish();
              });
}

void ScanChecker::show(const QJsonObject &result, const QString &queuedNonce, bool notSaved)
{
    // Every shown result gets a new number; undo answers compare against it.
    ++m_shown;
    m_result = result;
    m_queuedNonce = queuedNonce;
    m_notSaved = notSaved;
    m_reverting = false;
    emit changed();
    // The sound uses the same look choice as sheet(), so it matches what the sheet shows.
    const sr::Look look = notSaved
                              ? sr::notSavedLook()
                              : sr::lookOf(sr::outcomeOf(result.value(QStringLiteral("result")).toString()));
    m_services->sounds()->play(look.feedback);
}

void ScanChecker::finish()
{
    // checking is cleared before checkFinished, so a handler of that signal can start the next
    // check.
    m_checking = false;
    emit changed();
    emit checkFinished();
}

void ScanChecker::closeResult()
{
    // Forgetting the last code lets the same ticket be checked again at once; clearResult alone
    // keeps it, so scannedByHand still drops a double read.
    m_lastCode.clear();
    m_lastCodeAt.reset();
    clearResult();
}

void ScanChecker::clearResult()
{
    m_result = {};
    m_queuedNonce.clear();
    m_notSaved = false;
    m_reverting = false;
    emit changed();
}

void ScanChecker::undo()
{
    // No undo while one runs, for a result whose check-in was not stored, or for a result without
    // a check-in.
    if (m_reverting || m_notSaved || !sr::hasCheckin(m_result) || !m_services)
        return;
    // The result's number is captured so the answer can tell whether its result is still the one
    // shown.
    const quint64 shown = m_shown;
    const qint64 id = sr::checkinId(m_result);
    // A check-in id of 0 goes to the offline undo, which works on the queue instead of the
    // service.
    if (id == 0) {
        undoOffline(shown);
        return;
    }
    m_reverting = true;
    emit changed();
    const ScannerQueries queries(m_context->core()->api());
    // The mutation carries the check-in id, the currently chosen event and the result's order
    // signature.
    const QJsonObject variables{{QStringLiteral("checkedInId"), id},
                                {QStringLiteral("eventUuid"), m_eventUuid},
                                {QStringLiteral("orderSignature"), sr::orderSignature(m_result)}};
    thenAlive(m_context->core()->queries()->mutate(queries.revertCheckin(), variables), this,
              [this, shown](const ApiResult &answer) {
                  if (answer.ok())
                      reverted(shown);
                  else if (!answer.error->canceled)
                      revertEnded(shown, QStringLiteral("scanner.toast.revertFailedTitle"),
                                  QStringLiteral("scanner.toast.revertFailedBody"));
              });
}

void ScanChecker::undoOffline(quint64 shown)
{
    // Accepted offline: taking it back means taking it out of the queue; nothing is sent.
    if (m_queuedNonce.isEmpty() || m_resultEvent.isEmpty())
        return;
    m_reverting = true;
    emit changed();
    // Everything the answers need is copied now, so a newer result cannot change what this undo
    // removes.
    const QString eventUuid = m_resultEvent;
    const QString nonce = m_queuedNonce;
    const qint64 ticketId = sr::ticketId(m_result);
    OfflineStore *store = m_services->offline();
    thenAlive(store->loadPending(eventUuid), this, [=, this](const QJsonArray &queue) {
        // Queue entries are matched by their client_nonce only.
        const bool queued = std::any_of(queue.begin(), queue.end(), [&nonce](const QJsonValue &entry) {
            return entry.toObject().value(QStringLiteral("client_nonce")).toString() == nonce;
        });
        if (queued) {
            thenAlive(store->removePendingByNonces(eventUuid, {nonce}), this,
                      [this, eventUuid, shown](const std::optional<QJsonArray> &left) {
                          // An empty optional means the removal failed; on success the pending
                          // query is invalidated so the count rereads.
                          if (!left) {
                              revertEnded(shown, QStringLiteral("scanner.toast.revertFailedTitle"),
                                          QStringLiteral("scanner.toast.revertFailedBody"));
                              return;
                          }
                          m_context->core()->queries()->invalidate(OfflineQueries::pendingKey(eventUuid));
                          reverted(shown);
                      });
            return;
        }
        // Gone from the queue: the automatic upload has sent it, and the service keeps it.
        thenAlive(store->wasUploaded(eventUuid, ticketId), this, [this, shown](bool uploaded) {
            // Only a ticket the store reports as uploaded gets the "already uploaded" toast;
            // otherwise the generic failure toast is shown.
            if (uploaded)
                revertEnded(shown, QStringLiteral("scanner.toast.revertUploadedTitle"),
                            QStringLiteral("scanner.toast.revertUploadedBody"));
            else
                revertEnded(shown, QStringLiteral("scanner.toast.revertFailedTitle"),
                            QStringLiteral("scanner.toast.revertFailedBody"));
        });
    });
}

void ScanChecker::reverted(quint64 shown)
{
    // The success toast always shows, but the sheet closes only if this undo's result is still
    // shown: result 3 undone after a new scan raised m_shown to 4 leaves result 4 open.
    m_context->toasts()->success(t(QStringLiteral("scanner.toast.revertedTitle")),
                                 t(QStringLiteral("scanner.toast.revertedBody")));
    if (shown == m_shown)
        closeResult();
}

void ScanChecker::revertEnded(quint64 shown, const QString &titleKey, const QString &bodyKey)
{
    // The reverting flag belongs to the shown result, so it is reset only when the numbers match;
    // the error toast is shown either way.
    if (shown == m_shown) {
        m_reverting = false;
        emit changed();
    }
    m_context->toasts()->error(t(titleKey), t(bodyKey));
}

} // namespace tivora
