#pragma once

#include "SearchablePagedListModel.h"
#include "data/EventRecord.h"

#include <QTimer>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// The events tab's list: the pages of the chosen filter and search, endless, with the
// search applied 300 ms after the last keystroke.
// The base is named in full: the QML type tools look it up by that name.
class EventsListModel : public tivora::SearchablePagedListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        InitialRole,
        ColorBackgroundRole,
        ColorTextRole,
        DateLineRole,
        PercentRole, // -1: a badge instead
        ToneRole,
        StatusLabelRole,
    };

    explicit EventsListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:

protected:
    QString itemKey(const QJsonValue &item) const override;
    void appendRecords(const QJsonArray &items) override;
    bool replaceRecord(int row, const QJsonValue &item) override;
    void truncateRecords(int count) override;
    void parametersChanged() override { followList(); }

private:
    void followList();

    AppContext *m_context;
    QList<EventRecord> m_rows;
};

} // namespace tivora
