#pragma once

#include <QString>
#include <cstdint>
#include <random>

// A generator's seed made from a text, the same at every start: qHash mixes in a seed of its
// own per process, so the demo data drawn from it differed from one start to the next.
inline std::mt19937::result_type stableSeed(QStringView text, std::uint32_t salt)
{
    std::uint32_t hash = 2166136261u ^ salt; // FNV-1a over the UTF-16 units
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

// The alphabets of ticket codes (no look-alike letters or digits) and of record keys.
inline constexpr char kCodeAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr char kKeyAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// `length` characters drawn from `alphabet` (its terminating zero left out).
template<std::size_t N> QString randomText(const char (&alphabet)[N], int length, std::mt19937 &random)
{
    QString text(length, Qt::Uninitialized);
    for (QChar &c : text)
        c = QLatin1Char(alphabet[random() % (N - 1)]);
    return text;
}

// A ticket code as the door reads it: "TV-XXXX-XXXX".
inline QString randomTicketCode(std::mt19937 &random)
{
    return QStringLiteral("TV-") + randomText(kCodeAlphabet, 4, random) + u'-' +
           randomText(kCodeAlphabet, 4, random);
}
