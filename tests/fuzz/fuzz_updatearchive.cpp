// Random bytes as an update package: checking and extracting must neither crash nor
// disagree, and a refused or failed extraction leaves nothing behind.
#include "update/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using tivora::UpdateArchive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir work;
    const QString zip = work.filePath(QStringLiteral("package.zip"));
    const QString parent = work.filePath(QStringLiteral("parent"));
    QFile out(zip);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !QDir().mkpath(parent))
        qFatal("cannot prepare the work folder");
    out.write(reinterpret_cast<const char *>(data), qint64(size));
    out.close();

    const UpdateArchive archive({.maxEntries = 64, .maxBytes = 1 << 20});
    const UpdateArchive::Result checked = archive.check(zip);
    const UpdateArchive::Result result = archive.extract(zip, parent);

    // Only the data itself can fail an extraction that passed the check.
    using Error = UpdateArchive::Error;
    const bool agree = checked.ok() ? (result.ok() || result.error == Error::TooLarge ||
                                       result.error == Error::Corrupt || result.error == Error::WriteFailed)
                                    : result.error == checked.error;
    if (!agree)
        qFatal("check said %s, extraction %s", qPrintable(UpdateArchive::errorName(checked.error)),
               qPrintable(UpdateArchive::errorName(result.error)));
    const QStringList left = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (left.size() != (result.ok() ? 1 : 0))
        qFatal("%lld entries left after %s", qlonglong(left.size()),
               qPrintable(UpdateArchive::errorName(result.error)));
    if (result.ok())
        QDir(result.folder).removeRecursively();
    return 0;
}
