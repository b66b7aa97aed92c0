#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tivora {

// A minimal reader over JSON text that walks members and elements in their written order
// (QJsonObject sorts its keys). The text is already known to be valid JSON when it is used.
class OrderedJsonReader {
public:
    explicit OrderedJsonReader(const QByteArray &text)
        : m_text(text)
    {}

    // Calls `visit(key)` for each member of the object at the cursor; `visit` either reads
    // the member's value itself (returning true, which ends the walk) or returns false, and
    // the value is skipped from its start. False when the text there is not an object.
    template<typename Visit> bool forEachMember(Visit visit)
    {
        skipSpace();
        if (!consume('{'))
            return false;
        skipSpace();
        if (consume('}'))
            return true;
        while (true) {
            skipSpace();
            const std::optional<QString> key = readString();
            if (!key)
                return false;
            skipSpace();
            if (!consume(':'))
                return false;
            switch (visitValue([&] { return visit(*key); })) {
            case Step::Done:
                return true;
            case Step::Broken:
                return false;
            case Step::Next:
                break;
            }
            skipSpace();
            if (consume(','))
                continue;
            return consume('}');
        }
    }

    // The same for each element of the array at the cursor, by its index.
    template<typename Visit> bool forEachElement(Visit visit)
    {
        skipSpace();
        if (!consume('['))
            return false;
        skipSpace();
        if (consume(']'))
            return true;
        for (qsizetype index = 0;; ++index) {
            switch (visitValue([&] { return visit(index); })) {
            case Step::Done:
                return true;
            case Step::Broken:
                return false;
            case Step::Next:
                break;
            }
            skipSpace();
            if (consume(','))
                continue;
            return consume(']');
        }
    }

    // The text of the value at the cursor, which moves past it.
    QByteArray valueText();

private:
    enum class Step { Next, Done, Broken };

    // The visitor reads the value and ends the walk, or the value is skipped.
    template<typename Visit> Step visitValue(Visit visit)
    {
        skipSpace();
        const qsizetype valueStart = m_pos;
        if (visit())
            return Step::Done;
        m_pos = valueStart;
        return skipValue() ? Step::Next : Step::Broken;
    }

    void skipSpace();
    bool consume(char c);
    std::optional<QString> readString();
    bool skipString();
    bool skipValue();

    const QByteArray m_text;
    qsizetype m_pos = 0;
};

} // namespace tivora
