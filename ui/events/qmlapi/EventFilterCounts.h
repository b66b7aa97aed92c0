#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The filter pills of the events tab: each filter's label and, once known, its count.
class EventFilterCounts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList pills READ pills NOTIFY pillsChanged)

public:
    explicit EventFilterCounts(QObject *parent = nullptr);

    // {id, label, count}; count is null until a first answer arrives (or when none came).
    QVariantList pills() const;

signals:
    void pillsChanged();

private:
    AppContext *m_context;
    QList<QueryObserver *> m_counts;
};

} // namespace tivora
