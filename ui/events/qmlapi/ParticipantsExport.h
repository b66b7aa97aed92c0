#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class TransferProgress;

// The participants export: the filtered list as a spreadsheet in the downloads folder, one
// at a time, with its progress; the result is told in a toast.
class ParticipantsExport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // 0 to 1 when the size is known; -1 while it is not (a spinner instead of a percentage).
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    explicit ParticipantsExport(QObject *parent = nullptr);

    bool running() const { return m_running; }
    double progress() const;

    // Ignored without an event or while an export runs.
    Q_INVOKABLE void start(const QString &uuid, const QString &eventTitle, const QString &search,
                           const QString &entered);

signals:
    void runningChanged();
    void progressChanged();
    // The saved file, or an empty path when the export failed (tests and diagnostics).
    void finished(const QString &savedPath);

private:
    AppContext *m_context;
    TransferProgress *m_progress;
    bool m_running = false;
};

} // namespace tivora
