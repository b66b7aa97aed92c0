#pragma once

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The checkout questions screen's list: one event's questions in checkout order, moving one
// up or down, and deleting one.
class CustomFieldList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // {fieldId, label, typeLabel, required, active}, in checkout order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool reordering READ reordering NOTIFY busyChanged)
    Q_PROPERTY(bool removing READ removing NOTIFY busyChanged)

public:
    explicit CustomFieldList(QObject *parent = nullptr);
    ~CustomFieldList() override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);

    bool loading() const;
    bool failed() const;
    QVariantList rows() const { return m_rows; }
    bool reordering() const { return m_reordering; }
    bool removing() const { return m_removing; }

    // The loaded questions as the service sent them, for the editor's checks.
    QJsonArray fields() const;
    Q_INVOKABLE QJsonObject field(int row) const;
    Q_INVOKABLE void refresh();
    // Swaps the question with its neighbour (-1 up, +1 down) and sends the new order. The
    // first cannot go up nor the last down; a failure is silent (the service's order stays).
    Q_INVOKABLE void move(int row, int step);
    // Asked first by the screen.
    Q_INVOKABLE void remove(int row);

signals:
    void uuidChanged();
    void changed();
    void busyChanged();

private:
    void follow();
    void read();

    AppContext *m_context;
    QString m_uuid;
    QPointer<QueryObserver> m_fields;
    QVariantList m_rows;
    bool m_reordering = false;
    bool m_removing = false;
};

} // namespace tivora
