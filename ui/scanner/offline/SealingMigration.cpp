#include "SealingMigration.h"

#include "OfflineStore.h"
#include "SealKey.h"
#include "SealedText.h"
#include "storage/Mmkv.h"
#include "util/Futures.h"

#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcSealing, "tivora.scanner.sealing")

namespace tivora {

namespace {

using Changes = QList<std::pair<QString, std::optional<QString>>>;

// What holds tickets, buyers or scans; the list of stored events names events only.
bool sealedKind(const QString &key)
{
    return key.startsWith(OfflineStore::manifestKey({})) || key.startsWith(OfflineStore::pendingKey({})) ||
           key.startsWith(OfflineStore::uploadedKey({}));
}

Changes sealAll(const Mmkv::Texts &texts, const SealedText &sealer)
{
    Changes changes;
    for (const auto &[key, text] : texts)
        if (sealedKind(key) && !SealedText::isSealed(text))
            changes.append({key, sealer.seal(text.toUtf8())});
    changes.append({SealingMigration::markerKey(), sealer.seal(QByteArrayLiteral("true"))});
    return changes;
}

} // namespace

QString SealingMigration::markerKey()
{
    // Outside the sealed values' prefix: with the key gone and no data sealed, a new key may
    // still be made, and the marker still says there is nothing to seal.
    return QStringLiteral("scanner.sealing.done");
}

QFuture<bool> SealingMigration::run(Mmkv *mmkv, const SealedText &sealer, QObject *guard)
{
    auto promise = startedPromise<bool>();
    const auto write = [mmkv, guard, promise](const Changes &changes) {
        thenAlive(mmkv->change(changes), guard, [promise, count = changes.size() - 1](bool written) {
            if (written && count > 0)
                qCInfo(lcSealing) << "sealed" << count << "offline values stored before sealing";
            settle(promise, written);
        });
    };
    const auto sealStored = [mmkv, sealer, guard, promise, write] {
        thenAlive(mmkv->getStringsWithPrefix(SealKey::sealedKeysPrefix()), guard,
                  [sealer, guard, promise, write](const std::optional<Mmkv::Texts> &texts) {
                      if (!texts) {
                          settle(promise, false);
                          return;
                      }
                      // A manifest can be large: sealed off this thread.
                      thenOnUiThread(
                          QtConcurrent::run([texts = *texts, sealer] { return sealAll(texts, sealer); }),
                          guard, write);
                  });
    };
    thenAlive(mmkv->lookupString(markerKey()), guard,
              [mmkv, sealer, guard, promise, write, sealStored](const KeyValueStore::Lookup &marker) {
                  if (marker.failed || marker.value) {
                      settle(promise, !marker.failed);
                      return;
                  }
                  // Values sealed already and no marker: the marker was removed, or this was
                  // sealed before the marker existed. Either way nothing unsealed is taken.
                  thenAlive(
                      mmkv->anyStringStartsWith(SealKey::sealedKeysPrefix(), SealedText::markerPrefix()),
                      guard, [sealer, promise, write, sealStored](const std::optional<bool> &anySealed) {
                          if (!anySealed)
                              settle(promise, false);
                          else if (*anySealed)
                              write({{markerKey(), sealer.seal(QByteArrayLiteral("true"))}});
                          else
                              sealStored();
                      });
              });
    return promise->future();
}

} // namespace tivora
