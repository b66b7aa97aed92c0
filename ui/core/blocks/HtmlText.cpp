/*
 * Converts block texts between their stored form, with inline tags and a fixed set of entities,
 * and the text the editor shows. stripHtml and decodeHtmlEntities each make one left-to-right pass
 * over a JSON string. encodeEditedText reverses the decoding, and uses tagEnd to find the stored
 * text's own tags so that markup the organizer left alone survives an edit.
 */
#include "HtmlText.h"

#include <QHash>
#include <array>

namespace tivora {

namespace {

struct Entity {
    QLatin1String name;
    QChar character;
};

// Matched by prefix; no name is a prefix of another, so their order never changes which one
// matches. &nbsp; decodes to a plain space, so encoding never writes it back.
const std::array<Entity, 6> kEntities{{
    {QLatin1String("&amp;"), QLatin1Char('&')},
    {QLatin1String("&lt;"), QLatin1Char('<')},
    {QLatin1String("&gt;"), QLatin1Char('>')},
    {QLatin1String("&quot;"), QLatin1Char('"')},
    {QLatin1String("&#39;"), QLatin1Char('\'')},
    {QLatin1String("&nbsp;"), QLatin1Char(' ')},
}};

// The end of the tag that starts at `open` (the index of its ">"), or -1 when it is never closed.
qsizetype tagEnd(const QString &text, qsizetype open)
{
    return text.indexOf(QLatin1Char('>'), open + 1);
}

} // namespace

QString stripHtml(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString();
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), from);
        if (open < 0)
            break;
        const qsizetype close = tagEnd(text, open);
        // An unclosed "<" ends the scan: it and everything after it are copied unchanged.
        if (close < 0)
            break;
        result += QStringView(text).mid(from, open - from);
        // Scanning resumes after the ">", so a "<" inside a tag is dropped with it: "<a<b>" is
        // removed whole.
        from = close + 1;
    }
    result += QStringView(text).mid(from);
    return result;
}

QString decodeHtmlEntities(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == QLatin1Char('&')) {
            const QStringView rest = QStringView(text).mid(i);
            const auto entity = std::find_if(kEntities.begin(), kEntities.end(),
                                             [&rest](const Entity &e) { return rest.startsWith(e.name); });
            if (entity != kEntities.end()) {
                // What a replacement produced is never read again, so "&amp;lt;" stays "&lt;".
                result += entity->character;
                // The whole name is skipped, so "&lt;" advances i by 4; an "&" that matches no
                // name is copied alone.
                i += entity->name.size();
                continue;
            }
        }
        result += text.at(i);
        ++i;
    }
    return result;
}

QString encodeEditedText(const QString &typed, const QString &stored)
{
    // Text typed back exactly as shown returns the stored form untouched, keeping its original
    // entity spellings.
    if (typed == decodeHtmlEntities(stored))
        return stored;

    // Tags of the stored text as they appeared on screen, mapped to their stored spelling.
    QHash<QString, QString> storedTags;
    // Each stored tag is keyed by its decoded spelling, since that is how it appeared on screen:
    // <a title=&quot;x&quot;> is keyed as <a title="x">. Tags that decode alike keep the last
    // spelling.
    for (qsizetype open = stored.indexOf(QLatin1Char('<')); open >= 0;) {
        const qsizetype close = tagEnd(stored, open);
        if (close < 0)
            break;
        const QString tag = stored.mid(open, close - open + 1);
        storedTags.insert(decodeHtmlEntities(tag), tag);
        open = stored.indexOf(QLatin1Char('<'), close + 1);
    }

    QString result;
    // Leaves room for some escapes, about one per eight characters.
    result.reserve(typed.size() + typed.size() / 8);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c == QLatin1Char('&')) {
            result += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            // A "<" counts as a stored tag only when the text up to the next ">" matches a key
            // exactly; the stored spelling is then copied and i jumps to that ">".
            const qsizetype close = tagEnd(typed, i);
            const auto tag =
                close < 0 ? storedTags.constEnd() : storedTags.constFind(typed.mid(i, close - i + 1));
            if (tag != storedTags.constEnd()) {
                result += tag.value();
                i = close;
            } else {
                // Only "&" and an unmatched "<" are escaped; ">", quotes and spaces stay as typed,
                // so "a<b & c" becomes "a&lt;b &amp; c".
                result += QLatin1String("&lt;");
            }
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace tivora
