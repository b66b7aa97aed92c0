#pragma once

#include <QString>

// Route patterns are registered relative to this base.
inline const QString kApiBase = QStringLiteral("/api/organizer/v1");
// Test controls live outside the API and are never faulted or logged.
inline const QString kControlBase = QStringLiteral("/__sandbox");
