#pragma once

#include <QString>

// Route patterns are registered relative to this base.
inline const QString kApiBase = QStringLiteral("/api/organizer/v1");
// Test controls live outside the API and are never faulted or logged.
inline const QString kControlBase = QStringLiteral("/__sandbox");
// Direct file addresses handed out in answers (ticket PDFs): no token, but logged and faultable
// like the API, so tests can see what the client sent and break the download.
inline const QString kFilesBase = QStringLiteral("/__files");
// Update packages named in the update endpoint's answers: no token, logged and faultable like
// /__files, and shaped by the download controls (no length, stall, cut, a flipped byte).
inline const QString kUpdatesBase = QStringLiteral("/updates");
// The open geocoder's search, served beside the API for offline demos and tests.
inline const QString kGeocoderPath = QStringLiteral("/api");
