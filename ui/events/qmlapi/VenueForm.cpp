/*
 * Edits one event's venue. Setting the uuid follows the event detail query, and the first record
 * that arrives builds m_draft, the m_initial snapshot and the coordinate texts. Edits from fields,
 * typed coordinates, the map or a chosen suggestion change the draft and emit venueChanged, and
 * dirty compares the draft with the snapshot. save and clearVenue both go through send, one update
 * of the event with the venue or null; on success the snapshot is reset and done is emitted.
 * m_ready blocks edits until the record is read.
 */
#include "VenueForm.h"

#include "AppContext.h"
#include "VenuePlaceSearch.h"
#include "api/EventQueries.h"
#include "app/CoreServices.h"
#include "host/HostBridge.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QJsonObject>

namespace tivora {

VenueForm::VenueForm(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{}

// m_detail is a QPointer: if the observer is already gone it is null, and deleting null does
// nothing.
VenueForm::~VenueForm()
{
    delete m_detail;
}

void VenueForm::setUuid(const QString &uuid)
{
    // The same uuid again keeps the current query and draft.
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    // Cleared so that the next record read rebuilds the draft for the new event.
    m_ready = false;
    emit uuidChanged();
    if (!m_context)
        return;
    QueryClient *cache = m_context->core()->queries();
    // read() runs on every observer update and once here straight away.
    followQuery(cache, m_detail, EventQueries(m_context->core()->api(), cache).eventDetail(m_uuid), this,
                [this] { read(); });
    read();
}

bool VenueForm::hasRecord() const
{
    return m_detail && m_detail->data().isObject();
}

bool VenueForm::failed() const
{
    // An error while a record is still held is not a failure; the form keeps working on that
    // record.
    return !hasRecord() && m_detail && m_detail->isError();
}

void VenueForm::read()
{
    // Built once: a refetch must not throw away what is being typed.
    if (!m_ready && hasRecord()) {
        m_draft = VenueDraft::fromEvent(m_detail->data().toObject());
        // The snapshot that dirty compares against, until a save succeeds.
        m_initial = m_draft;
        m_latText = coordinateText(m_draft.lat);
        m_lngText = coordinateText(m_draft.lng);
        m_ready = true;
        emit venueChanged();
    }
    // Emitted on every read, including refetches after the draft is built.
    emit recordChanged();
}

QVariant VenueForm::lat() const
{
    // Without a value QML gets null rather than 0, so the map shows no point.
    return m_draft.lat ? QVariant(*m_draft.lat) : QVariant::fromValue(nullptr);
}

QVariant VenueForm::lng() const
{
    return m_draft.lng ? QVariant(*m_draft.lng) : QVariant::fromValue(nullptr);
}

void VenueForm::setField(const QString &key, const QString &text)
{
    if (!m_ready)
        return;
    const VenueDraft before = m_draft;
    // Every field but the address takes the result of venueText; the address takes the raw text
    // through setAddress.
    const std::optional<QString> value = venueText(text);
    // An unknown key changes nothing, so no signal follows.
    if (key == QStringLiteral("formatted_address"))
        m_draft.setAddress(text);
    else if (key == QStringLiteral("name"))
        m_draft.name = value;
    else if (key == QStringLiteral("city"))
        m_draft.city = value;
    else if (key == QStringLiteral("region"))
        m_draft.region = value;
    else if (key == QStringLiteral("country"))
        m_draft.country = value;
    else if (key == QStringLiteral("postal_code"))
        m_draft.postalCode = value;
    else if (key == QStringLiteral("meeting_point_note"))
        m_draft.meetingPointNote = value;
    // A field showing what the form already holds says nothing new.
    if (!(m_draft == before))
        emit venueChanged();
}

QString VenueForm::setLatitudeText(const QString &typed)
{
    return setCoordinateText(typed, m_latText, m_draft.lat);
}

QString VenueForm::setLongitudeText(const QString &typed)
{
    return setCoordinateText(typed, m_lngText, m_draft.lng);
}

// Shared by both coordinates; `shown` and `coordinate` are the member pair for latitude or
// longitude.
QString VenueForm::setCoordinateText(const QString &typed, QString &shown, std::optional<double> &coordinate)
{
    // Splits what was typed into the text to keep and the parsed value.
    const CoordinateInput input = readCoordinateInput(typed);
    // Dropped characters change the field's text back even when the value stays.
    if (m_ready && (input.text != typed || input.text != shown || input.value != coordinate)) {
        shown = input.text;
        coordinate = input.value;
        emit venueChanged();
    }
    // The cleaned text is returned even before the record is ready, though nothing is stored then.
    return input.text;
}

void VenueForm::placePoint(double lat, double lng)
{
    if (!m_ready)
        return;
    // The texts are rewritten from the new numbers so the fields match the map.
    m_draft.applyMapPoint({lat, lng});
    m_latText = coordinateText(m_draft.lat);
    m_lngText = coordinateText(m_draft.lng);
    emit venueChanged();
}

void VenueForm::choose(VenuePlaceSearch *search, int index)
{
    if (!m_ready || !search)
        return;
    // An index out of range gives no suggestion and nothing changes.
    const std::optional<PlaceSuggestion> suggestion = search->suggestion(index);
    if (!suggestion)
        return;
    m_draft.applySuggestion(*suggestion);
    m_latText = coordinateText(m_draft.lat);
    m_lngText = coordinateText(m_draft.lng);
    // Empties the search after its suggestion is applied.
    search->clear();
    emit venueChanged();
    if (m_context)
        m_context->toasts()->success(m_context->t(QStringLiteral("venue.toast.picked")));
}

void VenueForm::openInMaps()
{
    const std::optional<GeoPoint> point = m_draft.point();
    // Nothing opens without a point or a context.
    if (!point || !m_context)
        return;
    // A failure to open is not worth a message: the coordinates are on the screen.
    m_context->host()->openExternalUrl(webMapSearchUrl(m_context->core()->env().webMapBaseUrl, *point));
}

void VenueForm::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void VenueForm::save()
{
    // The m_saving check stops a second update while one is pending.
    if (!m_context || !m_ready || m_saving)
        return;
    // An empty draft is refused with an error toast; clearing the venue goes through clearVenue.
    if (m_draft.isEmpty()) {
        m_context->toasts()->error(m_context->t(QStringLiteral("venue.error.empty")));
        return;
    }
    send(m_draft.toJson(), QStringLiteral("venue.toast.saved"));
}

void VenueForm::clearVenue()
{
    if (!m_context || !m_ready || m_saving)
        return;
    send(QJsonValue::Null, QStringLiteral("venue.toast.cleared"));
}

void VenueForm::send(const QJsonValue &venue, const QString &successKey)
{
    setSaving(true);
    QueryClient *cache = m_context->core()->queries();
    const QJsonObject payload{{QStringLiteral("venue"), venue}};
    thenAlive(cache->mutate(EventQueries(m_context->core()->api(), cache).updateEvent(m_uuid), payload), this,
              [this, successKey](const ApiResult &result) {
                  setSaving(false);
                  if (result.ok()) {
                      // dirty turns false, because the snapshot now equals the draft.
                      m_initial = m_draft;
                      emit venueChanged();
                      m_context->toasts()->success(m_context->t(successKey));
                      emit done();
                      return;
                  }
                  // Abandoned with the session: nothing to tell the next one.
                  if (result.error->canceled)
                      return;
                  // Other failures show a toast, with the API's short message as detail.
                  m_context->toasts()->error(m_context->t(QStringLiteral("venue.toast.saveFailed")),
                                             apiErrorMessageShort(result.error, QString()));
              });
}

void VenueForm::retry()
{
    // Does nothing before a uuid has started a query.
    if (m_detail)
        m_detail->refetch();
}

} // namespace tivora
