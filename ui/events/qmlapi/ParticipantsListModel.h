#pragma once

#include "SearchablePagedListModel.h"
#include "data/Participant.h"

#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// The participants of one event: pages of 20 appended as the list scrolls, under a check-in
// filter ("all", "yes", "no") and a search; the counts and the event's name come with the
// first page.
// The base is named in full: the QML type tools look it up by that name.
class ParticipantsListModel : public tivora::SearchablePagedListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    // The route's name, until the first page names the event.
    Q_PROPERTY(QString fallbackName READ fallbackName WRITE setFallbackName NOTIFY uuidChanged)
    Q_PROPERTY(QString eventName READ eventName NOTIFY metaChanged)
    // {id, label, count}; count is null until known.
    Q_PROPERTY(QVariantList pills READ pills NOTIFY metaChanged)
    // "Participants: 1,000"; empty until the first page tells the total.
    Q_PROPERTY(QString summary READ summary NOTIFY metaChanged)
    // The filter as the service takes it: "", "yes" or "no".
    Q_PROPERTY(QString entered READ entered NOTIFY filterChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        DisplayNameRole,
        InitialsRole,
        ColorBackgroundRole,
        ColorTextRole,
        EmailRole, // shown under the name; empty when it is the name
        EffectiveEmailRole,
        PhoneRole,
        TelegramRole,
        BadgeRole, // "entered", "partial", "notEntered" or ""
        BadgeLabelRole,
        TicketsLabelRole,
        OrdersLabelRole,
        LastOrderRole,
        AnswersRole, // [{id, label, value}]
        ActionsRole, // [{kind, label, value}]: the contact chips, in their order
        ExpandableRole,
        BuyerRouteRole,
    };

    explicit ParticipantsListModel(QObject *parent = nullptr);

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    QString fallbackName() const { return m_fallbackName; }
    void setFallbackName(const QString &name);
    QString eventName() const;
    QVariantList pills() const;
    QString summary() const;
    QString entered() const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void uuidChanged();
    void metaChanged();

protected:
    QString itemKey(const QJsonValue &item) const override;
    void appendRecords(const QJsonArray &items) override;
    bool replaceRecord(int row, const QJsonValue &item) override;
    void truncateRecords(int count) override;
    void parametersChanged() override { followList(); }

private:
    void followList();
    QString language() const;

    AppContext *m_context;
    QString m_uuid;
    QString m_fallbackName;
    QList<Participant> m_rows;
};

} // namespace tivora
