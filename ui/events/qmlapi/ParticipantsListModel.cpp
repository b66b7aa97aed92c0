/*
 * Turns the service's participant pages into rows for a QML list. The paged base follows an
 * event-participants query built from the uuid, the search and the check-in filter, and calls
 * appendRecords, replaceRecord and truncateRecords to keep m_rows in step with the pages it holds,
 * matched by participant_key. data() derives every role from a Participant on each read, so a
 * language change needs only a row refresh and metaChanged. The event's name, the filter pills and
 * the summary are read from the first page's meta, and stateChanged is forwarded to metaChanged so
 * they update when that page arrives.
 */
#include "ParticipantsListModel.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "data/NameColor.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "util/JsonFields.h"

#include <QJsonArray>
#include <QUrl>

namespace tivora {

namespace {

using L1 = QLatin1String;

// Maps a check-in badge to the name that QML and the translation keys use; None gives an empty
// string, which both badge roles read as "no badge".
QString badgeName(CheckInBadge badge)
{
    switch (badge) {
    case CheckInBadge::Entered:
        return QStringLiteral("entered");
    case CheckInBadge::Partial:
        return QStringLiteral("partial");
    case CheckInBadge::NotEntered:
        return QStringLiteral("notEntered");
    case CheckInBadge::None:
        break;
    }
    // Reached for None and for any value outside the listed cases.
    return {};
}

} // namespace

ParticipantsListModel::ParticipantsListModel(QObject *parent)
    : SearchablePagedListModel(parent)
    , m_context(AppContext::instance())
{
    // Without a context nothing can be translated, so the language hook is skipped; data() then
    // returns nothing for every row.
    if (m_context) {
        connect(m_context, &AppContext::languageChanged, this, [this] {
            // Row texts are translated on read, so the rows are re-read after a language change,
            // and the pills and summary are re-read too.
            refreshAllRows();
            emit metaChanged();
        });
    }
    // The counts, total and name come with the first page.
    connect(this, &PagedListModel::stateChanged, this, &ParticipantsListModel::metaChanged);
}

// A new event refollows the list with the current search and filter; setting the same uuid again
// is ignored, so the query is not rebuilt.
void ParticipantsListModel::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
    followList();
}

void ParticipantsListModel::setFallbackName(const QString &name)
{
    if (name == m_fallbackName)
        return;
    m_fallbackName = name;
    // fallbackName shares uuidChanged as its notify signal; metaChanged follows because eventName
    // falls back to this value.
    emit uuidChanged();
    emit metaChanged();
}

QString ParticipantsListModel::entered() const
{
    // Only "yes" and "no" reach the service; "all" or any other filter becomes empty, which means
    // no check-in filter.
    return filter() == L1("yes") || filter() == L1("no") ? filter() : QString();
}

QString ParticipantsListModel::language() const
{
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

QString ParticipantsListModel::eventName() const
{
    // The first page's event.name, trimmed, wins; when it is missing or blank the trimmed fallback
    // is used, e.g. a name of "  " with a fallback of "Gala " gives "Gala".
    const std::optional<QJsonObject> event = json::object(firstPageMeta(), L1("event"));
    const QString named = event ? json::string(*event, L1("name")).value_or(QString()).trimmed() : QString();
    return named.isEmpty() ? m_fallbackName.trimmed() : named;
}

QVariantList ParticipantsListModel::pills() const
{
    const std::optional<QJsonObject> counts = json::object(firstPageMeta(), L1("counts"));
    // Each pill reads its own key under meta counts and formats it for the language; a missing
    // counts object or key leaves count as an invalid QVariant, which QML sees as null.
    const auto pill = [&](const QString &id, const char *labelKey, const char *countKey) {
        const std::optional<double> count = counts ? json::number(*counts, L1(countKey)) : std::nullopt;
        return QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("label"), m_context ? m_context->t(QLatin1String(labelKey)) : QString()},
            {QStringLiteral("count"),
             count ? QVariant(formatNumber(*count, false, language())) : QVariant()}};
    };
    // The three pills keep this order, and their ids are the filter values that entered()
    // recognises.
    return {pill(QStringLiteral("all"), "eventParticipants.filter.all", "total"),
            pill(QStringLiteral("yes"), "eventParticipants.filter.entered", "entered"),
            pill(QStringLiteral("no"), "eventParticipants.filter.notEntered", "not_entered")};
}

QString ParticipantsListModel::summary() const
{
    const std::optional<double> total = json::number(firstPageMeta(), L1("total"));
    // Empty until the first page carries a total, or when there is no context; the translation
    // gets both the raw count and its formatted text.
    if (!total || !m_context)
        return {};
    return m_context->t(QStringLiteral("eventParticipants.summary"),
                        {{QStringLiteral("count"), *total},
                         {QStringLiteral("formatted"), formatNumber(*total, false, language())}});
}

QHash<int, QByteArray> ParticipantsListModel::roleNames() const
{
    return {{KeyRole, "participantKey"},
            {DisplayNameRole, "displayName"},
            {InitialsRole, "initials"},
            {ColorBackgroundRole, "colorBackground"},
            {ColorTextRole, "colorText"},
            {EmailRole, "email"},
            {EffectiveEmailRole, "effectiveEmail"},
            {PhoneRole, "phone"},
            {TelegramRole, "telegram"},
            {BadgeRole, "badge"},
            {BadgeLabelRole, "badgeLabel"},
            {TicketsLabelRole, "ticketsLabel"},
            {OrdersLabelRole, "ordersLabel"},
            {LastOrderRole, "lastOrder"},
            {AnswersRole, "answers"},
            {ActionsRole, "actions"},
            {ExpandableRole, "expandable"},
            {BuyerRouteRole, "buyerRoute"}};
}

QVariant ParticipantsListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end of m_rows, and any row without a context, give an invalid value.
    if (!index.isValid() || index.row() >= m_rows.size() || !m_context)
        return {};
    const Participant &p = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return p.participant_key;
    case DisplayNameRole: {
        const QString name = participantDisplayName(p);
        // Only the shown name gets the placeholder; the initials and the colours are computed from
        // the raw name, which may be empty.
        return name.isEmpty() ? m_context->t(QStringLiteral("eventParticipants.unnamed")) : name;
    }
    case InitialsRole:
        return participantInitials(p);
    case ColorBackgroundRole:
        return nameColor(participantDisplayName(p)).background;
    case ColorTextRole:
        return nameColor(participantDisplayName(p)).text;
    case EmailRole: {
        const QString email = effectiveEmail(p);
        // The address is left out under the name when it is the name itself, e.g. a participant
        // known only by their email; EffectiveEmailRole still carries it.
        return email == participantDisplayName(p) ? QString() : email;
    }
    case EffectiveEmailRole:
        return effectiveEmail(p);
    case PhoneRole:
        return effectivePhone(p);
    case TelegramRole:
        return telegramContact(p);
    case BadgeRole:
        return badgeName(checkInBadge(p));
    case BadgeLabelRole: {
        const QString badge = badgeName(checkInBadge(p));
        // The badge name completes the key, e.g. "partial" gives
        // "eventParticipants.badge.partial", filled with the checked-in and total ticket counts.
        return badge.isEmpty() ? QString()
                               : m_context->t(QStringLiteral("eventParticipants.badge.") + badge,
                                              {{QStringLiteral("checkedIn"), p.tickets_checked_in},
                                               {QStringLiteral("total"), p.tickets_total}});
    }
    case TicketsLabelRole:
        return m_context->t(QStringLiteral("eventParticipants.ticketsCount"),
                            {{QStringLiteral("count"), p.tickets_count}});
    case OrdersLabelRole:
        return m_context->t(QStringLiteral("eventParticipants.ordersCount"),
                            {{QStringLiteral("count"), p.orders_count}});
    case LastOrderRole:
        // Without a last order the text is empty.
        return p.last_order_at ? formatRelativeTime(*p.last_order_at, language()) : QString();
    case AnswersRole: {
        QVariantList answers;
        for (const ParticipantAnswer &answer : p.custom_answers)
            answers.append(QVariantMap{{QStringLiteral("id"), answer.fieldId},
                                       {QStringLiteral("label"), answer.label},
                                       {QStringLiteral("value"), answer.value}});
        return answers;
    }
    case ActionsRole: {
        QVariantList actions;
        const auto add = [&](const char *kind, const char *labelKey, const QString &value) {
            actions.append(QVariantMap{{QStringLiteral("kind"), QLatin1String(kind)},
                                       {QStringLiteral("label"), m_context->t(QLatin1String(labelKey))},
                                       {QStringLiteral("value"), value}});
        };
        // The chips come in a fixed order: email, then call, sms and whatsapp sharing the phone,
        // then telegram. Each appears only when its contact is non-empty.
        if (const QString email = effectiveEmail(p); !email.isEmpty())
            add("mail", "eventParticipants.actions.email", email);
        if (const QString phone = effectivePhone(p); !phone.isEmpty()) {
            add("call", "eventParticipants.actions.call", phone);
            add("sms", "eventParticipants.actions.sms", phone);
            add("whatsapp", "eventParticipants.actions.whatsapp", phone);
        }
        if (const QString telegram = telegramContact(p); !telegram.isEmpty())
            add("telegram", "eventParticipants.actions.telegram", telegram);
        return actions;
    }
    case ExpandableRole:
        // A row expands when it has any contact chip or any custom answer to show, the same tests
        // that ActionsRole and AnswersRole use.
        return !effectiveEmail(p).isEmpty() || !effectivePhone(p).isEmpty() ||
               !telegramContact(p).isEmpty() || !p.custom_answers.isEmpty();
    case BuyerRouteRole:
        // The key is percent-encoded so that reserved characters stay inside one path segment,
        // e.g. "a/b" gives "/buyers/a%2Fb".
        return QStringLiteral("/buyers/") + QString::fromLatin1(QUrl::toPercentEncoding(p.participant_key));
    default:
        return {};
    }
}

// Hands the base a fresh query. It runs on a uuid change and, through parametersChanged, on a
// search or filter change. Without a context nothing is followed.
void ParticipantsListModel::followList()
{
    if (!m_context)
        return;
    follow(m_context->core()->queries(), EventQueries(m_context->core()->api(), m_context->core()->queries())
                                             .eventParticipants(m_uuid, search(), entered()));
}

QString ParticipantsListModel::itemKey(const QJsonValue &item) const
{
    // The base matches records by this key; an item without participant_key gives an empty key.
    return item.toObject().value(L1("participant_key")).toString();
}

void ParticipantsListModel::appendRecords(const QJsonArray &items)
{
    // Items are parsed in page order, so row numbers follow the service's order.
    for (const QJsonValue &item : items)
        m_rows.append(Participant::fromJson(item));
}

bool ParticipantsListModel::replaceRecord(int row, const QJsonValue &item)
{
    // The base passes a row that m_rows already holds; the replacement is always reported as done.
    m_rows[row] = Participant::fromJson(item);
    return true;
}

void ParticipantsListModel::truncateRecords(int count)
{
    // Drops the rows past count.
    m_rows.resize(count);
}

} // namespace tivora
