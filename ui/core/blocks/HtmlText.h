#pragma once

#include <QJsonValue>
#include <QString>

// Texts of block documents carry inline tags and character entities written by other tools.
// The editor shows them decoded and writes back what the organizer typed, escaped so that it
// decodes to exactly what was on screen.
namespace tivora {

// Every run from "<" to the next ">" removed; a "<" never closed stays. A non-string gives "".
QString stripHtml(const QJsonValue &text);

// &amp; &lt; &gt; &quot; &#39; &nbsp; decoded in one pass: "&amp;lt;" gives "&lt;". A non-string
// gives "".
QString decodeHtmlEntities(const QJsonValue &text);

// The stored form of a text the organizer edited on screen (where `stored` was shown decoded).
// Unchanged text gives `stored` back as loaded; otherwise "&" and "<" are escaped, except a "<"
// that begins a tag `stored` already had.
QString encodeEditedText(const QString &typed, const QString &stored);

} // namespace tivora
