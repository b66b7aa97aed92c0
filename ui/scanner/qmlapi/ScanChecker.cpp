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

namespace tivora {

namespace sr = scanresult;

ScanChecker::ScanChecker(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
    , m_services(ScannerServices::of(m_context))
{
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &ScanChecker::changed);
}

void ScanChecker::setEventUuid(const QString &uuid)
{
    if (uuid == m_eventUuid)
        return;
    m_eventUuid = uuid;
    emit eventUuidChanged();
}

QString ScanChecker::t(const QString &key, const QVariantMap &values) const
{
    return m_context ? m_context->t(key, values) : key;
}

QVariantMap ScanChecker::sheet() const
{
    if (m_result.isEmpty())
        return {};
    const sr::Outcome outcome = sr::outcomeOf(m_result.value(QStringLiteral("result")).toString());
    const sr::Look look = sr::lookOf(outcome);
    QVariantList rows;
    for (const sr::Row &row : sr::rows(m_result))
        rows.append(
            QVariantMap{{QStringLiteral("label"), t(row.labelKey)}, {QStringLiteral("value"), row.value}});
    return {{QStringLiteral("tone"), look.tone},
            {QStringLiteral("icon"), look.icon},
            {QStringLiteral("title"), t(look.titleKey)},
            {QStringLiteral("subtitle"),
             t(look.subtitleKey, {{QStringLiteral("time"), sr::subtitleTime(m_result)},
                                  {QStringLiteral("name"), sr::eventName(m_result)}})},
            {QStringLiteral("advice"), look.adviceKey.isEmpty() ? QString() : t(look.adviceKey)},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("success"), outcome == sr::Outcome::Success},
            {QStringLiteral("undoVisible"), outcome == sr::Outcome::Success && sr::hasCheckin(m_result)},
            {QStringLiteral("reverting"), m_reverting}};
}

QString ScanChecker::manualError(const QString &code) const
{
    return code.trimmed().size() < 2
               ? t(QStringLiteral("scanner.manualSchema.min"), {{QStringLiteral("count"), 2}})
               : QString();
}

bool ScanChecker::decoded(const QString &code)
{
    if (busy() || code.isEmpty())
        return false;
    if (code == m_lastCode && m_lastCodeTime.isValid() && m_lastCodeTime.elapsed() < SameCodeWindowMs)
        return false;
    m_lastCode = code;
    m_lastCodeTime.start();
    check(code);
    return true;
}

void ScanChecker::check(const QString &raw)
{
    const QString code = raw.trimmed();
    if (code.isEmpty() || !m_services || m_checking) {
        emit checkFinished();
        return;
    }
    m_checking = true;
    emit changed();
    if (m_eventUuid.isEmpty()) {
        askService(code);
        return;
    }
    const QString eventUuid = m_eventUuid;
    thenAlive(m_services->offline()->handleOfflineScan(eventUuid, code), this,
              [this, code, eventUuid](const offline::Verdict &verdict) {
                  if (verdict.miss) {
                      askService(code);
                      return;
                  }
                  if (verdict.pending)
                      m_context->core()->queries()->invalidate(OfflineQueries::pendingKey(eventUuid));
                  m_resultEvent = eventUuid;
                  show(verdict.result, verdict.pending
                                           ? verdict.pending->value(QStringLiteral("client_nonce")).toString()
                                           : QString());
                  finish();
              });
}

void ScanChecker::askService(const QString &code)
{
    if (!m_services->network()->isOnline()) {
        show(sr::offlineNotFound());
        finish();
        return;
    }
    const QString eventUuid = m_eventUuid;
    const ScannerQueries queries(m_context->core()->api());
    const QJsonObject variables{{QStringLiteral("qrcode"), code},
                                {QStringLiteral("eventUuid"),
                                 eventUuid.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(eventUuid)}};
    thenAlive(m_context->core()->queries()->mutate(queries.scanTicket(), variables), this,
              [this, eventUuid](const ApiResult &answer) {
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

void ScanChecker::show(const QJsonObject &result, const QString &queuedNonce)
{
    m_result = result;
    m_queuedNonce = queuedNonce;
    m_reverting = false;
    emit changed();
    m_services->sounds()->play(
        sr::lookOf(sr::outcomeOf(result.value(QStringLiteral("result")).toString())).feedback);
}

void ScanChecker::finish()
{
    m_checking = false;
    emit changed();
    emit checkFinished();
}

void ScanChecker::closeResult()
{
    m_result = {};
    m_queuedNonce.clear();
    m_reverting = false;
    m_lastCode.clear();
    m_lastCodeTime.invalidate();
    emit changed();
}

void ScanChecker::undo()
{
    if (m_reverting || !sr::hasCheckin(m_result) || !m_services)
        return;
    const qint64 id = sr::checkinId(m_result);
    if (id == 0) {
        // Accepted offline: taking it back means taking it out of the queue; nothing is sent.
        if (m_queuedNonce.isEmpty() || m_resultEvent.isEmpty())
            return;
        m_reverting = true;
        emit changed();
        const QString eventUuid = m_resultEvent;
        const QString nonce = m_queuedNonce;
        OfflineStore *store = m_services->offline();
        thenAlive(
            store->loadPending(eventUuid), this, [this, store, eventUuid, nonce](const QJsonArray &queue) {
                const bool queued =
                    std::any_of(queue.begin(), queue.end(), [&nonce](const QJsonValue &entry) {
                        return entry.toObject().value(QStringLiteral("client_nonce")).toString() == nonce;
                    });
                if (!queued) {
                    revertFailed();
                    return;
                }
                thenAlive(store->removePendingByNonces(eventUuid, {nonce}), this,
                          [this, eventUuid](const QJsonArray &) {
                              m_context->core()->queries()->invalidate(OfflineQueries::pendingKey(eventUuid));
                              reverted();
                          });
            });
        return;
    }
    m_reverting = true;
    emit changed();
    const ScannerQueries queries(m_context->core()->api());
    const QJsonObject variables{{QStringLiteral("checkedInId"), id},
                                {QStringLiteral("eventUuid"), m_eventUuid},
                                {QStringLiteral("orderSignature"), sr::orderSignature(m_result)}};
    thenAlive(m_context->core()->queries()->mutate(queries.revertCheckin(), variables), this,
              [this](const ApiResult &answer) {
                  if (answer.ok())
                      reverted();
                  else
                      revertFailed();
              });
}

void ScanChecker::reverted()
{
    m_context->toasts()->success(t(QStringLiteral("scanner.toast.revertedTitle")),
                                 t(QStringLiteral("scanner.toast.revertedBody")));
    closeResult();
}

void ScanChecker::revertFailed()
{
    m_reverting = false;
    emit changed();
    m_context->toasts()->error(t(QStringLiteral("scanner.toast.revertFailedTitle")),
                               t(QStringLiteral("scanner.toast.revertFailedBody")));
}

} // namespace tivora
