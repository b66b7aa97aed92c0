/*
 * Pairs a QML text input with one field of a BlockEditorModel row. setInput connects the input's
 * textChanged to typed() through a meta-method lookup. typed() writes the changed text into the
 * field chosen by field. setModelText pushes model changes back only when the input differs, so
 * neither direction echoes the other.
 */
#include "BlockTextSync.h"

#include <QVariant>

namespace tivora {

void BlockTextSync::setInput(QQuickItem *input)
{
    if (input == m_input)
        return;
    // The old input's connection is dropped before switching, so it can no longer write into the
    // model.
    disconnect(m_connection);
    m_input = input;
    if (input) {
        const QMetaObject *type = input->metaObject();
        // The lookup is by signature: an input without a parameterless textChanged still shows the
        // model text, but its typing is not forwarded.
        const int changed = type->indexOfSignal("textChanged()");
        if (changed >= 0)
            m_connection = connect(input, type->method(changed), this,
                                   metaObject()->method(metaObject()->indexOfMethod("typed()")));
        // A newly attached input starts out showing the model's text.
        if (shown() != m_modelText)
            input->setProperty("text", m_modelText);
    }
    emit inputChanged();
}

void BlockTextSync::setModelText(const QString &text)
{
    if (text == m_modelText)
        return;
    m_modelText = text;
    // Typing already shows the text; only a change made elsewhere is written into the input.
    if (m_input && shown() != m_modelText)
        m_input->setProperty("text", m_modelText);
    emit modelTextChanged();
}

QString BlockTextSync::shown() const
{
    return m_input ? m_input->property("text").toString() : QString();
}

void BlockTextSync::typed()
{
    const QString text = shown();
    // Nothing is written without a model, or when the text already equals the model's, as it does
    // right after setModelText filled the input.
    if (!m_blocks || text == m_modelText)
        return;
    // Any field value other than "caption" or "item" writes the block's main text.
    if (m_field == QLatin1String("caption"))
        m_blocks->setCaption(m_row, text);
    else if (m_field == QLatin1String("item"))
        m_blocks->setItemText(m_row, m_item, text);
    else
        m_blocks->setText(m_row, text);
}

} // namespace tivora
