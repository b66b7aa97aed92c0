#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The options of a picker as shown: filtered by the search text, with group starts and the choice.
// Each option is a map {value, label, hint?, group?, disabled?}.
class PickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged)
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY multipleChanged)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QVariantList selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool atMaximum READ atMaximum NOTIFY selectionChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ValueRole = Qt::UserRole + 1,
        LabelRole,
        HintRole,
        GroupRole,
        GroupStartRole,
        ChosenRole,
        SelectableRole,
    };
    Q_ENUM(Role)

    explicit PickerModel(QObject *parent = nullptr);

    QVariantList options() const { return m_sourceOptions; }
    void setOptions(const QVariantList &options);
    bool multiple() const { return m_multiple; }
    void setMultiple(bool multiple);
    // Most options chosen at once in multiple mode; 0 for no limit.
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QVariantList selection() const { return m_selection; }
    void setSelection(const QVariantList &selection);
    bool atMaximum() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant valueAt(int row) const;
    // Multiple mode: adds or removes the row's option; false when the row cannot change.
    Q_INVOKABLE bool toggle(int row);

signals:
    void optionsChanged();
    void multipleChanged();
    void maximumChanged();
    void searchTextChanged();
    void selectionChanged();
    void countChanged();

private:
    struct Option {
        QVariant value;
        QString label;
        QString hint;
        QString group;
        bool disabled = false;
    };

    bool isChosen(const Option &option) const;
    bool isSelectable(const Option &option) const;
    void refilter();
    void selectionTouched();

    QVariantList m_sourceOptions;
    QList<Option> m_options;
    QList<qsizetype> m_rows;
    bool m_multiple = false;
    int m_maximum = 0;
    QString m_searchText;
    QVariantList m_selection;
};
