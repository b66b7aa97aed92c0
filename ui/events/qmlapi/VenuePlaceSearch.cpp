/*
 * Turns typed text into place suggestions. Each edit restarts a debounce; when it fires, the
 * trimmed text is settled and run() either reuses a cached answer that is younger than FreshMs or
 * starts one request, cancelling any earlier one. Results and the searching flag are announced
 * through stateChanged. A linked UserLocation biases the search and runs the settled text again
 * once a position arrives.
 */
#include "VenuePlaceSearch.h"

#include "AppContext.h"
#include "UserLocation.h"
#include "api/ApiClient.h"
#include "api/TransferProgress.h"
#include "app/CoreServices.h"
#include "i18n/LocaleService.h"
#include "util/Futures.h"
#include "venue/PlaceSearch.h"

#include <QVariantMap>

namespace tivora {

VenuePlaceSearch::VenuePlaceSearch(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(DebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &VenuePlaceSearch::settle);
}

VenuePlaceSearch::~VenuePlaceSearch()
{
    // Cancels a request still pending when the object is destroyed.
    abandon();
}

void VenuePlaceSearch::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    // Restarted on every change, so settle runs only after DebounceMs without typing.
    m_debounce.start();
}

void VenuePlaceSearch::setLocation(UserLocation *location)
{
    if (location == m_location)
        return;
    // Drops the connection to the old location so it no longer triggers searches.
    if (m_location)
        disconnect(m_location, nullptr, this, nullptr);
    m_location = location;
    // A position arriving later changes the bias, so the settled text is asked again.
    if (m_location)
        connect(location, &UserLocation::changed, this, [this, location] {
            // Runs again only when a position arrived; "ready" with no location keeps the current
            // results.
            if (location->status() == QStringLiteral("ready") && location->hasLocation())
                run();
        });
    emit locationChanged();
}

bool VenuePlaceSearch::showResults() const
{
    // Hidden while a request is pending or when the settled text is shorter than MinimumLength.
    return !m_searching && m_settled.size() >= MinimumLength;
}

QVariantList VenuePlaceSearch::results() const
{
    QVariantList rows;
    for (const PlaceSuggestion &place : m_places)
        rows.append(QVariantMap{{QStringLiteral("id"), place.id},
                                {QStringLiteral("mainText"), place.mainText},
                                {QStringLiteral("secondaryText"), place.secondaryText}});
    return rows;
}

std::optional<PlaceSuggestion> VenuePlaceSearch::suggestion(int index) const
{
    // An index out of range gives nothing.
    if (index < 0 || index >= m_places.size())
        return std::nullopt;
    return m_places.at(index);
}

void VenuePlaceSearch::clear()
{
    // Stopping the debounce keeps a pending settle from searching again after the clear.
    m_debounce.stop();
    abandon();
    m_text.clear();
    m_settled.clear();
    m_places.clear();
    m_searching = false;
    emit textChanged();
    emit stateChanged();
}

std::optional<GeoPoint> VenuePlaceSearch::bias() const
{
    // The QPointer is null once the location object is destroyed, which means no bias.
    const UserLocation *location = m_location.data();
    if (location == nullptr)
        return std::nullopt;
    return location->location();
}

void VenuePlaceSearch::settle()
{
    m_settled = m_text.trimmed();
    run();
}

void VenuePlaceSearch::abandon()
{
    // The request is cancelled and deleted later; clearing m_inFlight makes a late answer fail the
    // check in run's callback.
    if (m_inFlight) {
        m_inFlight->cancel();
        m_inFlight->deleteLater();
    }
    m_inFlight = nullptr;
}

void VenuePlaceSearch::run()
{
    abandon();
    // Text that is too short, or no context, empties the results without a request.
    if (m_settled.size() < MinimumLength || !m_context) {
        m_places.clear();
        m_searching = false;
        emit stateChanged();
        return;
    }
    const PlaceQuery query{m_settled, geocoderLanguage(m_context->i18n()->language()), bias()};
    // The key puts text, language and bias key on separate lines, so the same text with a new
    // position or language is a new cache entry.
    const QString key = query.text + u'\n' + query.language + u'\n' + locationBiasKey(query.bias);
    const auto cached = m_answers.constFind(key);
    // An entry is reused only while it is younger than FreshMs.
    if (cached != m_answers.cend() && cached->at.msecsTo(QDateTime::currentDateTimeUtc()) < FreshMs) {
        m_places = cached->places;
        m_searching = false;
        emit stateChanged();
        return;
    }
    m_searching = true;
    emit stateChanged();
    auto *request = new TransferProgress(this);
    m_inFlight = request;
    const CoreServices *core = m_context->core();
    thenAlive(searchPlaces(core->api()->transport(), core->env().geocoderBaseUrl, core->env().appVersion,
                           query, request),
              this, [this, key, request](const PlaceSearchResult &result) {
                  // A result from a request that has since been replaced or cancelled is dropped.
                  if (result.canceled || request != m_inFlight)
                      return; // replaced by a newer search
                  m_inFlight = nullptr;
                  request->deleteLater();
                  // A failed search reads as nothing found, and is asked again next time.
                  m_places = result.places;
                  // Only answers without an error are cached.
                  if (result.error.isEmpty())
                      m_answers.insert(key, {QDateTime::currentDateTimeUtc(), result.places});
                  m_searching = false;
                  emit stateChanged();
              });
}

} // namespace tivora
