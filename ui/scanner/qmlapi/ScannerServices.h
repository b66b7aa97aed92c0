#pragma once

#include <QObject>

class QJsonObject;

namespace tivora {

class AppContext;
class FeedbackSounds;
class NetworkStatus;
class OfflineStore;

// What the scanner keeps for the whole run: the offline store, the network state and the
// sounds. Made on first use, owned by the application's context.
class ScannerServices : public QObject {
    Q_OBJECT
public:
    static ScannerServices *of(AppContext *context);
    // Lets the updater hold off while check-ins of the offline queues wait for upload.
    static void guardUpdates(AppContext *context);

    OfflineStore *offline() const { return m_offline; }
    NetworkStatus *network() const { return m_network; }
    FeedbackSounds *sounds() const { return m_sounds; }

    // Whose offline data this is: the organizer's id as text, empty when unknown.
    static QString ownerOf(const QJsonObject &organizer);

private:
    explicit ScannerServices(AppContext *context);

    OfflineStore *m_offline;
    NetworkStatus *m_network;
    FeedbackSounds *m_sounds;
};

} // namespace tivora
