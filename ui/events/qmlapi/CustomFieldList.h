#pragma once

#include "EventSubList.h"

namespace tivora {

// The checkout questions screen's list: one event's questions in checkout order, moving one
// up or down, and deleting one. Rows: {fieldId, label, typeLabel, required, active}.
// The base is named in full: the QML type tools look it up by that name.
class CustomFieldList : public tivora::EventSubList {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool reordering READ reordering NOTIFY reorderingChanged)

public:
    explicit CustomFieldList(QObject *parent = nullptr);

    bool reordering() const { return m_reordering; }

    // Swaps the question with its neighbour (-1 up, +1 down) and sends the new order. The
    // first cannot go up nor the last down; a failure is silent (the service's order stays).
    Q_INVOKABLE void move(int row, int step);

signals:
    void reorderingChanged();

protected:
    QueryOptions listQuery(const EventQueries &queries) const override;
    QVariantList rowsOf(const QJsonArray &records) const override;
    QFuture<ApiResult> removal(const QJsonObject &record) const override;

private:
    bool m_reordering = false;
};

} // namespace tivora
