#pragma once

#include "blocks/BlockEditorModel.h"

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
    // The document the editor starts from, as JSON text; empty until it is built.
    Q_PROPERTY(QString document READ document NOTIFY documentChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY documentChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    // The editor's model: its edits reach the form here, without passing through QML, since a
    // long document's text on every keystroke would keep the script engine's collector busy.
    Q_PROPERTY(tivora::BlockEditorModel *editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY recordChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY recordChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    explicit EventDescriptionForm(QObject *parent = nullptr);
    ~EventDescriptionForm() override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    QString document() const { return m_document; }
    // The latest edited document.
    QString value() const;
    BlockEditorModel *editor() const { return m_editor; }
    void setEditor(BlockEditorModel *editor);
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
    void documentChanged();
    void dirtyChanged();
    void editorChanged();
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
    QPointer<BlockEditorModel> m_editor;
    QString m_uuid;
    QString m_document;
    QString m_value;
    // The editor's model holds the latest document; its text is assembled only when asked for.
    bool m_valueInEditor = false;
    bool m_ready = false;
    bool m_dirty = false;
    bool m_saving = false;
};

} // namespace tivora
