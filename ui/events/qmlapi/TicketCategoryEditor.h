#pragma once

#include "data/TicketCategoryRules.h"

#include <QJsonObject>
#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// The tickets screen's sheet: one category's fields as typed, and saving them. Started empty
// for a new category or from a record; a failed save keeps every value.
class TicketCategoryEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY startedChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY formChanged)
    Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY formChanged)
    // "#RRGGBB" as stored, or empty for none.
    Q_PROPERTY(QString color READ color NOTIFY formChanged)
    Q_PROPERTY(QStringList swatches READ swatches CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)

public:
    static constexpr int MaxNameLength = 100;

    explicit TicketCategoryEditor(QObject *parent = nullptr);

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    bool isNew() const { return m_categoryId.isNull(); }
    QString name() const { return m_form.name; }
    void setName(const QString &name);
    QString price() const { return m_form.price; }
    // Keeps digits, "." and ",".
    void setPrice(const QString &price);
    QString quantity() const { return m_form.quantity; }
    // Keeps digits.
    void setQuantity(const QString &quantity);
    QString color() const { return m_form.color.toString(); }
    QStringList swatches() const;
    bool saving() const { return m_saving; }
    int maxNameLength() const { return MaxNameLength; }

    // An empty record starts a new category.
    Q_INVOKABLE void start(const QJsonObject &category);
    // The chosen swatch again, or an empty text, clears the colour.
    Q_INVOKABLE void chooseColor(const QString &swatch);
    Q_INVOKABLE bool isChosen(const QString &swatch) const;
    Q_INVOKABLE void save();

signals:
    void uuidChanged();
    void startedChanged();
    void formChanged();
    void savingChanged();
    // The service took the change; the sheet closes.
    void saved();

private:
    void setSaving(bool saving);

    AppContext *m_context;
    QString m_uuid;
    QJsonValue m_categoryId = QJsonValue::Null;
    TicketCategoryForm m_form;
    bool m_saving = false;
};

} // namespace tivora
