#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// How high the bottom sheets may grow in a window.
class SheetLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Height of the on-screen keyboard while it is up, else 0.
    Q_PROPERTY(qreal keyboardHeight READ keyboardHeight NOTIFY keyboardHeightChanged)

public:
    explicit SheetLayout(QObject *parent = nullptr);

    qreal keyboardHeight() const;

    // A picker: 85 % of the window; with an on-screen keyboard up, what the keyboard and the top inset
    // leave less 16 pixels, but never under 240.
    Q_INVOKABLE static qreal pickerMaxHeight(qreal windowHeight, qreal keyboardHeight = 0,
                                             qreal topInset = 0);
    // An editor of a sub-record: 92 % of the window.
    Q_INVOKABLE static qreal editorMaxHeight(qreal windowHeight);

signals:
    void keyboardHeightChanged();
};
