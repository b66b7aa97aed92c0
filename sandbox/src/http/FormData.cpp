/*
 * Parses and builds form bodies: url-encoded pairs, header values with parameters, and
 * multipart/form-data. parseMultipart uses parseHeaderValue twice: to take the boundary from the
 * Content-Type, then, through parsePartHead, to read each part's Content-Disposition. FormFields
 * keeps pairs in order and allows duplicates, and formValue returns the first match.
 */
#include "http/FormData.h"

namespace {

QString decodeComponent(QByteArray component)
{
    // '+' becomes a space before percent-decoding, so an encoded plus survives: "a+b%2B" decodes
    // to "a b+".
    return QString::fromUtf8(QByteArray::fromPercentEncoding(component.replace('+', ' ')));
}

QByteArray encodeComponent(const QString &component)
{
    // Everything except unreserved characters is percent-encoded, and a space becomes %20 rather
    // than '+'. decodeComponent reads both forms back.
    return component.toUtf8().toPercentEncoding();
}

// Parses `quoted-string` starting at the opening quote; `pos` ends after the closing one.
QByteArray readQuoted(const QByteArray &text, qsizetype &pos)
{
    QByteArray value;
    for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
        // A backslash keeps the following character literally. A backslash as the very last byte
        // is kept as itself.
        if (text[pos] == '\\' && pos + 1 < text.size()) {
            ++pos;
        }
        value += text[pos];
    }
    // Steps over the closing quote. If the quote never closes, pos ends one past the end of the
    // text.
    ++pos;
    return value;
}

std::optional<MultipartPart> parsePartHead(const QByteArray &head)
{
    MultipartPart part;
    bool formData = false;
    // Lines split on '\n' only. trimmed() then drops each line's trailing '\r' along with other
    // whitespace.
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type") {
            part.contentType = value;
        } else if (name == "content-disposition") {
            const HeaderValue disposition = parseHeaderValue(value);
            formData = disposition.token == "form-data";
            part.name = QString::fromUtf8(disposition.params.value("name"));
            // filename is set only when the parameter is present.
            if (disposition.params.contains("filename")) {
                part.filename = QString::fromUtf8(disposition.params.value("filename"));
            }
        }
    }
    // A part counts only if its Content-Disposition token is form-data. A part without one rejects
    // the whole body in parseMultipart.
    return formData ? std::optional(part) : std::nullopt;
}

} // namespace

FormFields parseUrlEncoded(const QByteArray &data)
{
    FormFields fields;
    // Empty pieces are skipped, so "a=1&&b" gives two fields. Splitting at the first '=' makes
    // "a=b=c" the key a with the value "b=c".
    for (const QByteArray &pair : data.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0) {
            // A key with no '=' is kept with an empty value.
            fields.append({decodeComponent(pair), QString()});
        } else {
            fields.append({decodeComponent(pair.left(eq)), decodeComponent(pair.mid(eq + 1))});
        }
    }
    return fields;
}

QByteArray toUrlEncoded(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[key, value] : fields) {
        if (!out.isEmpty()) {
            out += '&';
        }
        // Pairs are joined in list order, and duplicates are written out again as they are.
        out += encodeComponent(key) + '=' + encodeComponent(value);
    }
    return out;
}

QString formValue(const FormFields &fields, QStringView key, const QString &fallback)
{
    for (const auto &[name, value] : fields) {
        // The first match wins, so of a=1&a=2 the value is "1".
        if (name == key) {
            return value;
        }
    }
    return fallback;
}

HeaderValue parseHeaderValue(const QByteArray &value)
{
    HeaderValue result;
    qsizetype pos = value.indexOf(';');
    // The token and parameter names are lower-cased, but values keep their case. For example,
    // `Form-Data; Name="a;b"` gives the token form-data and the name parameter "a;b".
    result.token = (pos < 0 ? value : value.left(pos)).trimmed().toLower();
    while (pos >= 0 && pos < value.size()) {
        ++pos; // past ';'
        const qsizetype eq = value.indexOf('=', pos);
        const qsizetype semi = value.indexOf(';', pos);
        // A piece before the next ';' with no '=' is a parameter without a value and is skipped.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            pos = semi; // a parameter without value
            continue;
        }
        const QByteArray name = value.mid(pos, eq - pos).trimmed().toLower();
        pos = eq + 1;
        // Only spaces, not tabs, are skipped before a quote.
        while (pos < value.size() && value[pos] == ' ') {
            ++pos;
        }
        if (pos < value.size() && value[pos] == '"') {
            result.params.insert(name, readQuoted(value, pos));
            // Anything between the closing quote and the next ';' is ignored.
            pos = value.indexOf(';', pos);
        } else {
            const qsizetype end = value.indexOf(';', pos);
            result.params.insert(name, value.mid(pos, end < 0 ? -1 : end - pos).trimmed());
            pos = end;
        }
    }
    return result;
}

std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &body, const QByteArray &contentType)
{
    const HeaderValue type = parseHeaderValue(contentType);
    const QByteArray boundary = type.params.value("boundary");
    // Returns nullopt for any other media type or when there is no boundary. The boundary value is
    // compared exactly as given.
    if (type.token != "multipart/form-data" || boundary.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray delimiter = "--" + boundary;
    const QByteArray partEnd = "\r\n" + delimiter;
    // Any preamble before the first delimiter is skipped.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) {
        return std::nullopt;
    }
    pos += delimiter.size();

    QList<MultipartPart> parts;
    // The loop stops at a delimiter followed by "--". A body cut off before that point reaches the
    // CRLF check with too few bytes and is rejected.
    while (!body.mid(pos, 2).startsWith("--")) {
        if (body.mid(pos, 2) != "\r\n") {
            return std::nullopt;
        }
        pos += 2;
        // Headers may be absent, in which case the blank line follows at once.
        const qsizetype headEnd = body.mid(pos, 2) == "\r\n" ? pos - 2 : body.indexOf("\r\n\r\n", pos);
        const qsizetype dataStart = headEnd + 4;
        // The CRLF before the next delimiter belongs to the delimiter, so the part's data excludes
        // it.
        const qsizetype dataEnd = headEnd < 0 ? -1 : body.indexOf(partEnd, dataStart);
        if (dataEnd < 0) {
            return std::nullopt;
        }
        std::optional<MultipartPart> part =
            parsePartHead(body.mid(pos, std::max<qsizetype>(0, headEnd - pos)));
        if (!part) {
            return std::nullopt;
        }
        part->data = body.mid(dataStart, dataEnd - dataStart);
        parts.append(*part);
        // pos now sits just after the next delimiter, where either "--" or CRLF must follow.
        pos = dataEnd + partEnd.size();
    }
    return parts;
}
