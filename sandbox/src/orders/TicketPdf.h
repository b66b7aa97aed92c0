#pragma once

#include <QByteArray>
#include <QStringList>

// A one-page PDF document listing an order item's ticket codes: small, but valid, so
// viewers open what the client saves.
QByteArray ticketPdf(const QString &title, const QStringList &lines);
