#pragma once

#include <QString>

// Random secrets and password hashes ("<salt hex>$<sha-256 hex of salt + password>").
QString randomHex(int length);
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);
