#include "NameColor.h"

#include <QTextBoundaryFinder>
#include <array>

namespace tivora {

namespace {

constexpr std::array<std::pair<const char *, const char *>, 5> palette{{
    {"#E6E4F5", "#534AB7"},
    {"#D2E3F4", "#185FA5"},
    {"#E1F5EE", "#0F6E56"},
    {"#FAEEDA", "#854F0B"},
    {"#FBEAF0", "#993556"},
}};

} // namespace

int nameColorIndex(const QString &name)
{
    // Wraps at 2^32 like the web client's sum, so long names keep their colour there and here.
    quint32 sum = 0;
    for (const QChar unit : name)
        sum += unit.unicode();
    return static_cast<int>(sum % palette.size());
}

NameColor nameColor(const QString &name)
{
    const auto &[background, text] = palette[static_cast<std::size_t>(nameColorIndex(name))];
    return NameColor{QString::fromLatin1(background), QString::fromLatin1(text)};
}

QString nameInitial(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("·");
    // A grapheme, so an emoji or a letter with a combining accent is not cut in half.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype end = graphemes.toNextBoundary();
    if (end <= 0)
        end = trimmed.size();
    return trimmed.first(end).toUpper();
}

} // namespace tivora
