/*
 * Walks JSON text with a position m_pos, skipping over values without building them, so that the
 * raw text of a value can be cut out where it stands. Only strings are decoded, by handing their
 * raw quoted text to parseJsonText. Skipping checks quotes, brackets, colons and commas, but takes
 * any other run of bytes as a scalar.
 */
#include "OrderedJsonReader.h"

#include "JsonText.h"

#include <QJsonValue>
#include <cctype>
#include <cstring>

namespace tivora {

QByteArray OrderedJsonReader::valueText()
{
    skipSpace();
    const qsizetype start = m_pos;
    // On failure an empty array is returned, and the position stays wherever skipping stopped.
    if (!skipValue())
        return {};
    return m_text.mid(start, m_pos - start);
}

void OrderedJsonReader::skipSpace()
{
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text.at(m_pos))))
        ++m_pos;
}

bool OrderedJsonReader::consume(char c)
{
    if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
        ++m_pos;
        return true;
    }
    return false;
}

std::optional<QString> OrderedJsonReader::readString()
{
    const qsizetype start = m_pos;
    if (!skipString())
        return std::nullopt;
    // The full parser decodes the escapes: the raw text, quotes included, is itself a valid
    // top-level JSON string.
    const auto value = parseJsonText(m_text.mid(start, m_pos - start));
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

bool OrderedJsonReader::skipString()
{
    if (!consume('"'))
        return false;
    while (m_pos < m_text.size()) {
        const char c = m_text.at(m_pos++);
        // The byte after a backslash is skipped, so an escaped quote does not end the string.
        if (c == '\\')
            ++m_pos;
        else if (c == '"')
            return true;
    }
    return false;
}

bool OrderedJsonReader::skipValue()
{
    skipSpace();
    if (m_pos >= m_text.size())
        return false;
    const char c = m_text.at(m_pos);
    if (c == '"')
        return skipString();
    if (c == '{' || c == '[') {
        const char close = c == '{' ? '}' : ']';
        ++m_pos;
        skipSpace();
        // Handles an empty container, {} or [].
        if (consume(close))
            return true;
        while (true) {
            // Inside an object, each member needs a quoted key and a colon before its value.
            if (c == '{') {
                skipSpace();
                if (!skipString())
                    return false;
                skipSpace();
                if (!consume(':'))
                    return false;
            }
            if (!skipValue())
                return false;
            skipSpace();
            if (consume(','))
                continue;
            // After the last element, the matching closing bracket must follow; anything else
            // fails.
            return consume(close);
        }
    }
    // Numbers, true, false and null are taken as the run of bytes up to a delimiter or whitespace;
    // their form is not checked here.
    while (m_pos < m_text.size() && !std::strchr(",}] \t\r\n", m_text.at(m_pos)))
        ++m_pos;
    return true;
}

} // namespace tivora
