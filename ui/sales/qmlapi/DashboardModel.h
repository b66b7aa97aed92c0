#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>

namespace tivora {

class AppContext;
class DashboardReads;

// Home: the greeting, today's two figures, the next events and the latest orders, every text
// ready in the interface language. "Today" is the day the tab was opened.
class DashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString greeting READ greeting NOTIFY textsChanged)
    Q_PROPERTY(QString firstName READ firstName NOTIFY textsChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY textsChanged)
    Q_PROPERTY(QString salesToday READ salesToday NOTIFY changed)
    Q_PROPERTY(QString ticketsSold READ ticketsSold NOTIFY changed)
    // Loading, and neither figure known yet: placeholders stand in for the two cards.
    Q_PROPERTY(bool figuresPending READ figuresPending NOTIFY changed)
    Q_PROPERTY(QVariantList events READ events NOTIFY changed)
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    Q_PROPERTY(bool eventsPending READ eventsPending NOTIFY changed)
    Q_PROPERTY(bool ordersPending READ ordersPending NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit DashboardModel(QObject *parent = nullptr);
    ~DashboardModel() override;

    QString greeting() const;
    QString firstName() const;
    QString initials() const;
    QString salesToday() const;
    QString ticketsSold() const;
    bool figuresPending() const;
    QVariantList events() const;
    QVariantList orders() const;
    bool eventsPending() const;
    bool ordersPending() const;
    bool failed() const;
    bool refreshing() const;

    // All four reads again; each keeps its old data until the new one arrives.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void textsChanged();

private:
    QString language() const;

    AppContext *m_context;
    std::unique_ptr<DashboardReads> m_reads;
};

} // namespace tivora
