#pragma once

#include <QString>

class CabinetPreferences;
struct HttpRequest;

// Names in the client's language when it sends a built-in one (X-Language), else in the organizer's.
QString requestLocale(const HttpRequest &request, const CabinetPreferences &preferences, qint64 organizerId);
