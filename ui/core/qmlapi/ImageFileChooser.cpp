/*
 * Sends a file choice either to the component's dialog or to a test answer, and delivers the path
 * through chosen in both cases.
 */
#include "ImageFileChooser.h"

#include <QCoreApplication>
#include <QTimer>

namespace tivora {

namespace {

ImageFileChooser::Answer &testAnswer()
{
    static ImageFileChooser::Answer answer;
    return answer;
}

} // namespace

void ImageFileChooser::choose()
{
    if (!testAnswer()) {
        emit dialogRequested();
        return;
    }
    // Answered later, as a dialog would be.
    QTimer::singleShot(0, this, [this] {
        // The answer is read again when the timer fires; an empty path or a cleared answer emits
        // nothing.
        const QString path = testAnswer() ? testAnswer()() : QString();
        if (!path.isEmpty())
            emit chosen(path);
    });
}

void ImageFileChooser::accept(const QUrl &url)
{
    if (url.isLocalFile() && !url.toLocalFile().isEmpty())
        emit chosen(url.toLocalFile());
}

void ImageFileChooser::setAnswerForTests(Answer answer)
{
    testAnswer() = std::move(answer);
}

} // namespace tivora
