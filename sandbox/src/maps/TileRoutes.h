#pragma once

#include "http/HttpRequest.h"
#include "http/Responder.h"

#include <QHash>
#include <QJsonArray>
#include <QList>

class Router;

// Map tiles at /tiles/{z}/{x}/{y}.png, outside the API: generated PNGs with cache headers.
// Requests are logged here (headers included) with the most that were open at once; tests
// can make tiles fail or answer slowly.
class TileRoutes {
public:
    void addPages(Router &pages);
    void addControlRoutes(Router &control);

private:
    struct Behaviour {
        int failStatus = 0; // 0: tiles are served
        int failCount = -1; // how many more fail; -1: until reset
        int delayMs = 0;
    };

    void serve(const HttpRequest &request, const Responder &responder);
    void answer(quint64 id, const HttpRequest &request, const Responder &responder);
    int openNow();

    QList<QJsonObject> m_log;
    QHash<quint64, Responder> m_open; // answers not yet sent, by arrival number
    quint64 m_arrivals = 0;
    int m_peakOpen = 0;
    Behaviour m_behaviour;
};
