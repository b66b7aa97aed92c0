#pragma once

#include "blocks/BlockEditorModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace tivora {

// Keeps one input of the block editor and its block's text in step, in C++: typing writes the
// model, and a text the model changed by itself reaches the input. A keystroke then creates
// nothing for the script engine to collect, however many blocks the editor holds.
class BlockTextSync : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An item with a `text` property and its `textChanged` signal (a text area).
    Q_PROPERTY(QQuickItem *input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(tivora::BlockEditorModel *blocks MEMBER m_blocks NOTIFY targetChanged)
    Q_PROPERTY(int row MEMBER m_row NOTIFY targetChanged)
    // "text", "caption" or "item" (with `item`).
    Q_PROPERTY(QString field MEMBER m_field NOTIFY targetChanged)
    Q_PROPERTY(int item MEMBER m_item NOTIFY targetChanged)
    // The block's text as the model holds it.
    Q_PROPERTY(QString modelText READ modelText WRITE setModelText NOTIFY modelTextChanged)

public:
    using QObject::QObject;

    QQuickItem *input() const { return m_input; }
    void setInput(QQuickItem *input);
    QString modelText() const { return m_modelText; }
    void setModelText(const QString &text);

signals:
    void inputChanged();
    void targetChanged();
    void modelTextChanged();

private slots:
    void typed();

private:
    QString shown() const;

    QPointer<QQuickItem> m_input;
    QPointer<BlockEditorModel> m_blocks;
    QMetaObject::Connection m_connection;
    QString m_modelText;
    QString m_field = QStringLiteral("text");
    int m_row = -1;
    int m_item = -1;
};

} // namespace tivora
