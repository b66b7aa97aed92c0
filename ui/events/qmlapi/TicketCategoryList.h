#pragma once

#include "EventSubList.h"

namespace tivora {

// The tickets screen's list: one event's categories in their order, each row's texts ready,
// the event's currency for the editor, and deleting a category (never the standard one).
// Rows: {categoryId, name, detail, color, system}.
// The base is named in full: the QML type tools look it up by that name.
class TicketCategoryList : public tivora::EventSubList {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY changed)

public:
    explicit TicketCategoryList(QObject *parent = nullptr);

    QString currencyCode() const;

protected:
    QueryOptions listQuery(const EventQueries &queries) const override;
    QJsonArray ordered(const QJsonArray &list) const override;
    QVariantList rowsOf(const QJsonArray &records) const override;
    bool removable(const QJsonObject &record) const override;
    QFuture<ApiResult> removal(const QJsonObject &record) const override;
    QString failureDetail(const ApiResult &result) const override;

private:
    QString currencySymbol() const;
};

} // namespace tivora
