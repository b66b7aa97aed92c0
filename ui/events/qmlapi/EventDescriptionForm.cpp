/*
 * Loads an event's detail for its uuid and turns the stored description into a block document
 * once. It then tracks edits coming from the block editor or through edit(), and saves the current
 * value through updateEvent. The value lives either in m_value or in the editor, as
 * m_valueInEditor says. canSave combines readiness, unsaved edits, a loaded record and no pending
 * save, and each signal that feeds it re-emits canSaveChanged.
 */
#include "EventDescriptionForm.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "app/CoreServices.h"
#include "blocks/BlockDocument.h"
#include "blocks/BlockEditorModel.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"
#include "util/JsonText.h"

#include <QJsonObject>

namespace tivora {

EventDescriptionForm::EventDescriptionForm(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // QML rereads canSave whenever any of the four states it combines changes.
    const auto saveable = [this] { emit canSaveChanged(); };
    connect(this, &EventDescriptionForm::documentChanged, this, saveable);
    connect(this, &EventDescriptionForm::dirtyChanged, this, saveable);
    connect(this, &EventDescriptionForm::recordChanged, this, saveable);
    connect(this, &EventDescriptionForm::savingChanged, this, saveable);
}

EventDescriptionForm::~EventDescriptionForm()
{
    // The detail observer is deleted together with the form.
    delete m_detail;
}

void EventDescriptionForm::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    // A new uuid drops the document, the value and the dirty state, so text from the previous
    // event cannot be saved to the new one.
    m_document.clear();
    m_value.clear();
    m_valueInEditor = false;
    m_ready = false;
    m_dirty = false;
    emit uuidChanged();
    emit documentChanged();
    emit dirtyChanged();
    if (!m_context)
        return;
    QueryClient *cache = m_context->core()->queries();
    // read runs on each change of the followed detail, and once right away for a record already in
    // the cache.
    followQuery(cache, m_detail, EventQueries(m_context->core()->api(), cache).eventDetail(m_uuid), this,
                [this] { read(); });
    read();
}

bool EventDescriptionForm::hasRecord() const
{
    // There is a record only when the detail data is a JSON object.
    return m_detail && m_detail->data().isObject();
}

bool EventDescriptionForm::failed() const
{
    // Counts as failed only when no record has been loaded.
    return !hasRecord() && m_detail && m_detail->isError();
}

bool EventDescriptionForm::canSave() const
{
    return m_ready && m_dirty && hasRecord() && !m_saving;
}

void EventDescriptionForm::read()
{
    // Built once: a refetch must not throw away what is being written.
    if (!m_ready && hasRecord()) {
        const QJsonValue stored = m_detail->data().toObject().value(QStringLiteral("description"));
        // A description stored as an object is turned into JSON text first; both forms are parsed
        // and written back as block document text.
        const QString text =
            stored.isObject() ? QString::fromUtf8(toJsonText(stored.toObject())) : stored.toString();
        m_document = blockDocumentText(blockDocumentFromStoredText(text));
        // At the start the value equals the document, so nothing is dirty.
        m_value = m_document;
        m_valueInEditor = false;
        m_ready = true;
        emit documentChanged();
    }
    // recordChanged fires on every read, refetches included, even after the document is built.
    emit recordChanged();
}

void EventDescriptionForm::setEditor(BlockEditorModel *editor)
{
    if (editor == m_editor)
        return;
    // The old editor is disconnected so its edits no longer mark this form.
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor)
        connect(m_editor, &BlockEditorModel::contentEdited, this, [this] {
            // Edits that arrive before the document is built are ignored.
            if (!m_ready)
                return;
            // From now on value() reads the text from the editor.
            m_valueInEditor = true;
            if (!m_dirty) {
                m_dirty = true;
                emit dirtyChanged();
            }
        });
    emit editorChanged();
}

void EventDescriptionForm::edit(const QString &value)
{
    if (!m_ready)
        return;
    // Text given here wins over the editor until the editor reports its next edit.
    m_value = value;
    m_valueInEditor = false;
    if (!m_dirty) {
        m_dirty = true;
        emit dirtyChanged();
    }
}

QString EventDescriptionForm::value() const
{
    // Falls back to the stored text when the editor is gone.
    return m_valueInEditor && m_editor ? m_editor->value() : m_value;
}

void EventDescriptionForm::retry()
{
    if (m_detail)
        m_detail->refetch();
}

void EventDescriptionForm::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void EventDescriptionForm::save()
{
    if (!m_context || !canSave())
        return;
    const QString document = value();
    // Emptiness is judged on a normalised copy, but the document sent is the unnormalised value.
    if (isBlockDocumentEmpty(normalizeBlockDocument(document))) {
        m_context->toasts()->error(m_context->t(QStringLiteral("descriptionEditor.emptyError")));
        return;
    }
    setSaving(true);
    QueryClient *cache = m_context->core()->queries();
    const QJsonObject payload{{QStringLiteral("description"), document}};
    thenAlive(cache->mutate(EventQueries(m_context->core()->api(), cache).updateEvent(m_uuid), payload), this,
              [this](const ApiResult &result) {
                  setSaving(false);
                  if (result.ok()) {
                      // Dirty is cleared only on success; a failure keeps the edits and the dirty
                      // flag so the save can be retried.
                      m_dirty = false;
                      emit dirtyChanged();
                      m_context->toasts()->success(
                          m_context->t(QStringLiteral("descriptionEditor.toast.saved")));
                      emit saved();
                      return;
                  }
                  // Abandoned with the session: nothing to tell the next one.
                  if (result.error->canceled)
                      return;
                  // The short message gets no fallback text.
                  m_context->toasts()->error(m_context->t(QStringLiteral("descriptionEditor.toast.failed")),
                                             apiErrorMessageShort(result.error, QString()));
              });
}

} // namespace tivora
