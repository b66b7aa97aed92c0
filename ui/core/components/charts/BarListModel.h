/*
 * Declares a list model whose rows come from the `entries` maps. Setting the entries rebuilds
 * every row. The format, currency and language share the one signal textsChanged and affect only
 * the value text.
 */
#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The rows of a horizontal bar list: label, the value as text and the bar's width.
class BarListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // [{label, value}]
    Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY entriesChanged)
    // "count" (compact) or "money" (in `currency`)
    Q_PROPERTY(QString valueFormat READ valueFormat WRITE setValueFormat NOTIFY textsChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY textsChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY textsChanged)

public:
    // The roles start past Qt::UserRole so that they do not collide with Qt's own roles. QML reads
    // them by the names that roleNames gives.
    enum Role { LabelRole = Qt::UserRole + 1, ValueTextRole, PercentRole, FadedRole };

    using QAbstractListModel::QAbstractListModel;

    QVariantList entries() const { return m_entries; }
    void setEntries(const QVariantList &entries);
    QString valueFormat() const { return m_valueFormat; }
    void setValueFormat(const QString &format);
    QString currency() const { return m_currency; }
    void setCurrency(const QString &currency);
    QString language() const { return m_language; }
    void setLanguage(const QString &language);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void entriesChanged();
    void textsChanged();

private:
    struct Row {
        QString label;
        double value;
    };
    void rebuild();
    void retext();
    QString valueText(double value) const;

    // Kept as given, so that a new list can be compared with it and the property reads back
    // unchanged.
    QVariantList m_entries;
    QString m_valueFormat = QStringLiteral("count");
    QString m_currency;
    QString m_language;
    QList<Row> m_rows;
    // One width per row, in the order of m_rows.
    QList<int> m_percents;
    // A single flag shared by every row.
    bool m_faded = false;
};
