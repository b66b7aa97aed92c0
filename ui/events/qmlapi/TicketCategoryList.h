#pragma once

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The tickets screen's list: one event's categories in their order, each row's texts ready,
// the event's currency for the editor, and deleting a category.
class TicketCategoryList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // {categoryId, name, detail, color, system}, in the order shown.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY changed)
    Q_PROPERTY(bool removing READ removing NOTIFY removingChanged)

public:
    explicit TicketCategoryList(QObject *parent = nullptr);
    ~TicketCategoryList() override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);

    bool loading() const;
    bool failed() const;
    bool refreshing() const;
    QVariantList rows() const { return m_rows; }
    QString currencyCode() const;
    bool removing() const { return m_removing; }

    // The record behind a row, for the editor; empty for a row that is not there.
    Q_INVOKABLE QJsonObject category(int row) const;
    Q_INVOKABLE void refresh();
    // Asked first by the screen; the standard category is never removed here.
    Q_INVOKABLE void remove(int row);

signals:
    void uuidChanged();
    void changed();
    void removingChanged();

private:
    void follow();
    void read();
    QString language() const;
    QString currencySymbol() const;

    AppContext *m_context;
    QString m_uuid;
    QPointer<QueryObserver> m_detail;
    QPointer<QueryObserver> m_categories;
    QJsonArray m_sorted;
    QVariantList m_rows;
    bool m_removing = false;
};

} // namespace tivora
