#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The description screen of one event: the working document, built once from the stored text
// when the record first arrives, and its save as a partial update of the event.
class EventDescriptionForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    // The working document as JSON text; empty until it is built.
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY valueChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY valueChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY recordChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY recordChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    explicit EventDescriptionForm(QObject *parent = nullptr);
    ~EventDescriptionForm() override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    QString value() const { return m_value; }
    bool ready() const { return m_ready; }
    bool dirty() const { return m_dirty; }
    bool hasRecord() const;
    bool failed() const;
    bool saving() const { return m_saving; }
    bool canSave() const;

    // The editor's new document.
    Q_INVOKABLE void edit(const QString &value);
    Q_INVOKABLE void save();
    Q_INVOKABLE void retry();

signals:
    void uuidChanged();
    void valueChanged();
    void recordChanged();
    void savingChanged();
    void canSaveChanged();
    // The description reached the service; the screen leaves.
    void saved();

private:
    void read();
    void setSaving(bool saving);

    AppContext *m_context;
    QPointer<QueryObserver> m_detail;
    QString m_uuid;
    QString m_value;
    bool m_ready = false;
    bool m_dirty = false;
    bool m_saving = false;
};

} // namespace tivora
