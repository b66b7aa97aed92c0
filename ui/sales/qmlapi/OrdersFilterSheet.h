#pragma once

#include "OrdersListModel.h"
#include "data/OrderFilters.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The orders filter sheet: a working copy of the list's advanced filters, taken at each
// opening, changed by the sheet and given back to the list only by apply().
class OrdersFilterSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tivora::OrdersListModel *list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY copyChanged)
    Q_PROPERTY(QString applyLabel READ applyLabel NOTIFY copyChanged)
    Q_PROPERTY(bool eventChosen READ eventChosen NOTIFY copyChanged)
    Q_PROPERTY(bool eventLocked READ eventLocked NOTIFY copyChanged)
    Q_PROPERTY(QString eventUuid READ eventUuid NOTIFY copyChanged)
    Q_PROPERTY(QString eventName READ eventName NOTIFY copyChanged)
    // {id, label, selected}
    Q_PROPERTY(QVariantList presets READ presets NOTIFY copyChanged)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY copyChanged)
    Q_PROPERTY(QString paymentMethod READ paymentMethod NOTIFY copyChanged)
    Q_PROPERTY(bool paymentLoading READ paymentLoading NOTIFY paymentMethodsChanged)
    // {value, title}
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethods NOTIFY paymentMethodsChanged)
    // The event picker in place of the sections: its search and the events it found {uuid, name}.
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
    Q_PROPERTY(QString pickerSearch READ pickerSearch WRITE setPickerSearch NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerLoading READ pickerLoading NOTIFY pickerEventsChanged)
    Q_PROPERTY(QVariantList pickerEvents READ pickerEvents NOTIFY pickerEventsChanged)

public:
    static constexpr int PickerPageSize = 50;

    explicit OrdersFilterSheet(QObject *parent = nullptr);

    OrdersListModel *list() const { return m_list; }
    void setList(OrdersListModel *list);

    AdvancedOrderFilters copy() const { return m_copy; }
    int activeCount() const;
    QString applyLabel() const;
    bool eventChosen() const { return !m_copy.eventUuid.isEmpty(); }
    bool eventLocked() const;
    QString eventUuid() const { return m_copy.eventUuid; }
    QString eventName() const;
    QVariantList presets() const;
    QString periodLabel() const;
    QString paymentMethod() const { return m_copy.paymentMethod; }
    bool paymentLoading() const;
    QVariantList paymentMethods() const;
    bool pickerOpen() const { return m_pickerOpen; }
    QString pickerSearch() const { return m_pickerSearch; }
    void setPickerSearch(const QString &text);
    bool pickerLoading() const;
    QVariantList pickerEvents() const;

    // A new copy of the list's filters; what the last opening changed is gone.
    Q_INVOKABLE void open();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void togglePreset(const QString &presetId);
    Q_INVOKABLE void clearEvent();
    Q_INVOKABLE void openPicker();
    Q_INVOKABLE void closePicker();
    Q_INVOKABLE void chooseEvent(const QString &uuid, const QString &name);
    // An empty value is "Any".
    Q_INVOKABLE void choosePayment(const QString &value, const QString &title);
    // The copy becomes the list's filters (a locked event stays).
    Q_INVOKABLE void apply();

signals:
    void listChanged();
    void copyChanged();
    void paymentMethodsChanged();
    void pickerChanged();
    void pickerEventsChanged();

private:
    void setCopy(const AdvancedOrderFilters &copy);
    void followPicker();
    QString lockedUuid() const;
    QString lockedName() const;

    AppContext *m_context;
    QPointer<OrdersListModel> m_list;
    AdvancedOrderFilters m_copy;
    bool m_pickerOpen = false;
    QString m_pickerSearch;
    QPointer<QueryObserver> m_methods;
    QPointer<QueryObserver> m_events;
};

} // namespace tivora
