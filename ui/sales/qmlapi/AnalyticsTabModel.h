#pragma once

#include "AnalyticsScreenModel.h"
#include "data/AnalyticsRows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <optional>

namespace tivora {

class AnalyticsReads;

// What every tab of the analytics screen shares: the screen it shows a part of, and the
// texts and figures in the screen's language.
class AnalyticsTabModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tivora::AnalyticsScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)

public:
    explicit AnalyticsTabModel(QObject *parent = nullptr);

    AnalyticsScreenModel *screen() const { return m_screen; }
    void setScreen(AnalyticsScreenModel *screen);

signals:
    void screenChanged();
    // The reports or the language changed: everything the tab shows is read again.
    void changed();

protected:
    AnalyticsReads *reads() const;
    bool loading() const;
    QString t(const QString &key, const QVariantMap &values = {}) const;
    // t() for the row rules, which take a translator.
    Translate translator() const;
    QString language() const;
    QString money(double amount, const QString &currency) const; // compact
    QString count(double value, bool compact = true) const;
    // A large StatCard: {label, value, subLabel, delta}.
    static QVariantMap card(const QString &label, const QString &value, const QString &subLabel = {},
                            const QVariant &delta = {});
    // A top event row: {uuid, name, ticketsText, revenueText, note, noteIsNew}, at most `limit`.
    QVariantList topEventRows(const QJsonArray &events, const QString &currency, qsizetype limit = -1) const;

private:
    QPointer<AnalyticsScreenModel> m_screen;
};

} // namespace tivora
