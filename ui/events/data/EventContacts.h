#pragma once

#include "EventRecord.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace tivora {

// One contact of an event as the detail view lists it.
struct ContactRow {
    QString kind;  // "email", "phone", "website", "telegram" or "instagram"
    QString value; // trimmed, as shown
    QUrl link;     // what a press opens; empty when the value gives nothing that may be opened
};

// The link for one contact kind and value; empty for an unknown kind, a blank value, or a
// value that would not make a plain address of the allowed schemes.
QUrl contactLink(const QString &kind, const QString &value);

// The non-blank contacts in the order email, phone, website, telegram, instagram.
QList<ContactRow> contactRows(const ContactsRecord &contacts);

} // namespace tivora
