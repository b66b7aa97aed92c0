/*
 * Salted SHA-256 password hashing, plus random hex strings from the system generator. The salt is
 * kept in front of the digest so verification can rebuild it.
 */
#include "auth/Credentials.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

QString digest(const QString &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString randomHex(int length)
{
    QString out;
    while (out.size() < length) {
        // Each round adds 8 zero-padded hex digits from one 32-bit value, and the result is cut to
        // length: 40 takes five rounds.
        out += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    }
    return out.left(length);
}

QString hashPassword(const QString &password)
{
    const QString salt = randomHex(16);
    return salt + u'$' + digest(salt, password);
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const qsizetype separator = stored.indexOf(u'$');
    return separator > 0 && digest(stored.left(separator), password) == stored.mid(separator + 1);
}
