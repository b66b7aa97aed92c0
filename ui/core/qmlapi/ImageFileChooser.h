#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqml.h>
#include <functional>

namespace tivora {

// Where an image file comes from: the file dialog the component shows, or a file dropped on
// it. Tests answer in place of the dialog; everything after the answer runs as usual.
class ImageFileChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using Answer = std::function<QString()>;

    using QObject::QObject;

    // Asks for a file: the test answer when one is set (an empty one is a cancel), else the
    // component opens its dialog.
    Q_INVOKABLE void choose();
    // The dialog's or a drop's file; anything but a local file is ignored.
    Q_INVOKABLE void accept(const QUrl &url);
    static void setAnswerForTests(Answer answer);

signals:
    void dialogRequested();
    void chosen(const QString &path);
};

} // namespace tivora
