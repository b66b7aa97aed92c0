#pragma once

#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <functional>
#include <optional>

namespace tivora {

class AppContext;
class ScannerServices;

// Checks ticket codes from the camera, a hand-held scanner or the keyboard: the offline
// validator first when an event is chosen, then the service when online. Holds the
// current result (the sheet shows it) and the undo of a check-in.
class ScanChecker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString eventUuid READ eventUuid WRITE setEventUuid NOTIFY eventUuidChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(QVariantMap sheet READ sheet NOTIFY changed)

public:
    static constexpr int SameCodeWindowMs = 1500;

    explicit ScanChecker(QObject *parent = nullptr);

    QString eventUuid() const { return m_eventUuid; }
    void setEventUuid(const QString &uuid);
    bool busy() const { return m_checking || hasResult(); }
    bool checking() const { return m_checking; }
    bool hasResult() const { return !m_result.isEmpty(); }
    // Everything the result sheet shows: tone, icon, title, subtitle, advice, rows
    // [{label, value}], success, undoVisible, reverting.
    QVariantMap sheet() const;
    QJsonObject result() const { return m_result; }

    // A typed or scanned code; checkFinished() follows once the check has ended.
    Q_INVOKABLE void check(const QString &code);
    // A code from the camera: dropped while busy, when empty, or when it repeats the last
    // one within 1.5 s. True when it was checked.
    Q_INVOKABLE bool decoded(const QString &code);
    // A code from a hand-held scanner: a new one closes an open result (nobody has to press
    // "Continue" at a busy door); a repeat of the last one within 1.5 s is dropped and leaves
    // the result open, so a scanner that reads one ticket twice does not turn "valid" into
    // "already used". Dropped while an undo runs. True when it was checked.
    Q_INVOKABLE bool scannedByHand(const QString &code);
    // Closing the sheet also forgets the last decoded code, so the same ticket can be checked again.
    Q_INVOKABLE void closeResult();
    Q_INVOKABLE void undo();
    // The manual form's message for a code, or "" when it may be checked.
    Q_INVOKABLE QString manualError(const QString &code) const;

    // Tests: a monotonic clock in milliseconds that the same-code window measures with.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void eventUuidChanged();
    void changed();
    void checkFinished();

private:
    bool repeatsLastCode(const QString &code) const;
    void askService(const QString &code);
    void show(const QJsonObject &result, const QString &queuedNonce = {}, bool notSaved = false);
    void finish();
    // The undo of the result numbered `shown` has ended; a newer result stays open.
    void reverted(quint64 shown);
    void revertEnded(quint64 shown, const QString &titleKey, const QString &bodyKey);
    void undoOffline(quint64 shown);
    void clearResult();
    QString t(const QString &key, const QVariantMap &values = {}) const;

    AppContext *m_context;
    ScannerServices *m_services = nullptr;
    QString m_eventUuid;
    bool m_checking = false;
    bool m_reverting = false;
    QJsonObject m_result;
    QString m_resultEvent;   // the event the result was checked for
    QString m_queuedNonce;   // the pending entry made for the result, if any
    bool m_notSaved = false; // accepted offline, but its check-in could not be stored
    quint64 m_shown = 0;     // numbers the results shown, so an undo's end knows its own
    std::function<qint64()> m_clock;
    QString m_lastCode;
    std::optional<qint64> m_lastCodeAt; // when m_lastCode was taken, by m_clock
};

} // namespace tivora
