#include "db/DemoData.h"

#include "auth/Accounts.h"

void seedDemoData(const Accounts &accounts)
{
    const qint64 organizerId = accounts.createOrganizer(
        {QStringLiteral("Demo Events"), QStringLiteral("demo@tivora.app"), QStringLiteral("+1 555 0100"),
         QStringLiteral("Concerts and meetups for trying Tivora out.")});
    accounts.createUser(QStringLiteral("Demo Organizer"), QStringLiteral("demo@tivora.app"),
                        QStringLiteral("demo12345"), organizerId);
}
