#pragma once

#include <QByteArray>
#include <QList>
#include <QVariantList>
#include <optional>

// A one-sheet spreadsheet (Office Open XML) of the given rows: numbers as numbers, everything
// else as text. Nothing when it could not be written.
std::optional<QByteArray> participantWorkbook(const QList<QVariantList> &rows);
