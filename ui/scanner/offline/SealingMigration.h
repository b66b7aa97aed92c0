#pragma once

#include <QFuture>
#include <QString>

class QObject;

namespace tivora {

class Mmkv;
class SealedText;

// Seals, once, the offline values stored before this installation had a key: on the first
// start with a key, while no marker says it was done and nothing sealed is stored. After
// that a value without the seal is refused (SealedText::open), so whoever can write the
// store cannot slip in a manifest to admit by or check-ins to upload; removing the marker
// does not bring the migration back while anything sealed is there.
namespace SealingMigration {

QString markerKey();
// True once nothing is left to seal; false when the store could not answer or write (then
// nothing changed). Runs while `guard` lives.
QFuture<bool> run(Mmkv *mmkv, const SealedText &sealer, QObject *guard);

} // namespace SealingMigration

} // namespace tivora
