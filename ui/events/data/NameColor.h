#pragma once

#include <QString>

namespace tivora {

// The coloured letter badge of an event or a person: the same name always gets the same pair.
// Colours as "#RRGGBB", which QML takes as they are.
struct NameColor {
    QString background;
    QString text;
};

int nameColorIndex(const QString &name); // 0..4
NameColor nameColor(const QString &name);
// The first character of the trimmed name in upper case (a whole emoji or accented letter),
// or "·" for a blank name.
QString nameInitial(const QString &name);

} // namespace tivora
