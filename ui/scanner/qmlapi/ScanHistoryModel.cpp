/*
 * Presents the scanHistory query for the chosen event as a QML list model. follow() points the
 * observer at the query for the current uuid, and every change of its data runs read(), which
 * replaces m_rows with a full model reset and emits stateChanged so loading, refreshing, errorText
 * and count are read again. Each role is computed from the stored JSON entry when it is asked for,
 * and a language change reruns read() so the translated detail text refreshes.
 */
#include "ScanHistoryModel.h"

#include "AppContext.h"
#include "api/ScannerQueries.h"
#include "data/ScanResult.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"

#include <QJsonObject>

namespace tivora {

namespace sr = scanresult;

ScanHistoryModel::ScanHistoryModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_context(AppContext::instance())
{
    // read() also serves the language change, since the detail role holds translated text.
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &ScanHistoryModel::read);
    // The constructor follows with an empty uuid, so a query is followed before QML sets one.
    follow();
}

ScanHistoryModel::~ScanHistoryModel()
{
    // The model deletes the observer that followQuery left in m_history.
    delete m_history;
}

void ScanHistoryModel::setEventUuid(const QString &uuid)
{
    // The same uuid keeps the current query and rows.
    if (uuid == m_eventUuid)
        return;
    m_eventUuid = uuid;
    emit eventUuidChanged();
    follow();
}

void ScanHistoryModel::follow()
{
    // Without a context no query is followed and the list stays empty.
    if (!m_context)
        return;
    const ScannerQueries queries(m_context->core()->api());
    // followQuery points m_history at the query for the current uuid and calls read() on each
    // change; read() also runs at once so the rows match the new query.
    followQuery(m_context->core()->queries(), m_history, queries.scanHistory(m_eventUuid), this,
                [this] { read(); });
    read();
}

void ScanHistoryModel::read()
{
    // The whole array is replaced, so the model resets instead of inserting rows.
    beginResetModel();
    // Data that is not an array gives an empty array.
    m_rows = m_history ? m_history->data().toArray() : QJsonArray();
    endResetModel();
    emit stateChanged();
}

bool ScanHistoryModel::loading() const
{
    // Loading counts only while nothing is shown; a refetch that has rows shows as refreshing
    // instead.
    return m_rows.isEmpty() && m_history && m_history->isLoading();
}

QString ScanHistoryModel::errorText() const
{
    // Rows already shown hide an error, so a failed refresh keeps the list.
    if (!m_rows.isEmpty() || !m_history || !m_history->isError())
        return {};
    const QString message = m_history->errorMessage();
    // An empty message falls back to the translated description; without a context the empty
    // message stays.
    return message.isEmpty() && m_context ? m_context->t(QStringLiteral("scanner.history.errorDescription"))
                                          : message;
}

bool ScanHistoryModel::refreshing() const
{
    return m_history && m_history->isRefetching();
}

void ScanHistoryModel::refetch()
{
    if (m_history)
        m_history->refetch();
}

int ScanHistoryModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ScanHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QJsonObject entry = m_rows.at(index.row()).toObject();
    const sr::Outcome outcome = sr::outcomeOf(entry.value(QStringLiteral("result")).toString());
    const sr::Look look = sr::lookOf(outcome);
    switch (role) {
    case IdRole:
        return entry.value(QStringLiteral("id")).toVariant();
    case TitleRole: {
        const QString name = entry.value(QStringLiteral("buyer_name")).toString();
        // Without a buyer name the row is titled with the ticket code.
        return name.isEmpty() ? entry.value(QStringLiteral("code")).toString() : name;
    }
    case DetailRole: {
        // Empty parts are removed before joining, so ["14:05", outcome text, ""] becomes "14:05 ·
        // " plus the outcome text, with no trailing separator.
        QStringList parts{
            sr::localTimeOfDay(entry.value(QStringLiteral("scanned_at")).toString()),
            m_context ? m_context->t(look.historyKey) : look.historyKey,
            entry.value(QStringLiteral("event")).toObject().value(QStringLiteral("name")).toString()};
        parts.removeAll(QString());
        return parts.join(QStringLiteral(" · "));
    }
    case OrderRole: {
        const QJsonValue number = entry.value(QStringLiteral("order_number"));
        // order_number may be a number or a string: 1042 gives "#1042", and an empty value gives
        // "".
        const QString text = number.isDouble() ? QString::number(number.toInteger()) : number.toString();
        return text.isEmpty() ? QString() : u'#' + text;
    }
    case ToneRole:
        return look.tone;
    case IconRole:
        // The sheet turns an arrow for another event; the list keeps to three marks.
        return outcome == sr::Outcome::WrongEvent ? QStringLiteral("alert-triangle") : look.icon;
    }
    return {};
}

QHash<int, QByteArray> ScanHistoryModel::roleNames() const
{
    // These names are how QML delegates read the roles; IdRole is exposed as scanId.
    return {{IdRole, "scanId"},   {TitleRole, "title"}, {DetailRole, "detail"},
            {OrderRole, "order"}, {ToneRole, "tone"},   {IconRole, "icon"}};
}

} // namespace tivora
