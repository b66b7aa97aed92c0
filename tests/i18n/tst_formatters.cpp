/*
 * Checks the locale-aware formatters for money, plain numbers, dates, relative time and times in a
 * named zone against exact texts for each interface language. Russian output puts a no-break space
 * between digit groups and before compact suffixes, so those rows build their expected text with
 * kNbsp. Date formatters are chosen by name through a table, so one data-driven slot covers five
 * of them. Relative times are measured against the fixed moment kMarch5 instead of the clock, so
 * the results do not drift.
 */
#include "i18n/Formatters.h"

#include <QTest>
#include <functional>

using namespace tivora;

namespace {

// U+00A0, the no-break space that appears in Russian numbers.
const QChar kNbsp(0x00A0);

using DateFormat = std::function<QString(const QDateTime &, const QString &)>;

// Casting to a plain function pointer picks the QDateTime overload of each formatter, since the
// same names also accept QString input. An unknown name gives a null pointer, hence an empty
// std::function that throws std::bad_function_call when called.
DateFormat dateFormat(const QString &name)
{
    using Overload = QString (*)(const QDateTime &, const QString &);
    static const QHash<QString, Overload> formats{
        {"event", &formatEventDate},
        {"short", &formatShortDate},
        {"long", &formatLongDate},
        {"shortDateTime", &formatShortDateTime},
        {"eventDateTime", &formatEventDateTime},
    };
    return formats.value(name);
}

// Local time, so the expected texts hold in any machine zone.
const QDateTime kMarch5 = QDateTime(QDate(2026, 3, 5), QTime(14, 30));

} // namespace

class TestFormatters : public QObject {
    Q_OBJECT

private slots:
    void money_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // Amounts without cents drop the decimals, and the dinar and zloty symbols follow the
        // amount after a space.
        QTest::newRow("din after, spaced") << 1500.0 << "RSD"
                                           << "" << false << "en"
                                           << "1,500 din";
        QTest::newRow("zł after, spaced") << 10.0 << "PLN"
                                          << "" << false << "en"
                                          << "10 zł";
        // A fractional amount gets exactly two decimals, 12.5 giving €12.50, while the whole 12 in
        // the next row gives €12.
        QTest::newRow("euro before, two decimals") << 12.5 << "EUR"
                                                   << "" << false << "en"
                                                   << "€12.50";
        QTest::newRow("code in any case") << 12.0 << "eur"
                                          << "" << false << "en"
                                          << "€12";
        // An unknown code is printed after the amount as the code itself.
        QTest::newRow("unknown code after") << 12.0 << "XYZ"
                                            << "" << false << "en"
                                            << "12 XYZ";
        // With no code and no symbol the amount is grouped and rounded to two decimals: 1234.567
        // gives 1,234.57.
        QTest::newRow("nothing: bare amount") << 1234.567 << ""
                                              << "" << false << "en"
                                              << "1,234.57";
        // 0.125 is exact in binary, so this row checks the rounding rule itself: half rounds up to
        // 0.13.
        QTest::newRow("cents round half up") << 0.125 << "EUR"
                                             << "" << false << "en"
                                             << "€0.13";
        // A symbol that is passed in replaces the one the code would give.
        QTest::newRow("own symbol wins") << 5.0 << "USD"
                                         << "US$" << false << "en"
                                         << "US$5";
        // Compact money keeps one decimal with a suffix (1234567 gives 1.2M), but below 1000 it
        // falls back to the full form with cents.
        QTest::newRow("compact") << 1234567.0 << "USD"
                                 << "" << true << "en"
                                 << "$1.2M";
        QTest::newRow("compact below 1000 is full") << 999.5 << "USD"
                                                    << "" << true << "en"
                                                    << "$999.50";
        // A negative compact amount keeps its sign before the number, and an unknown code still
        // follows it.
        QTest::newRow("compact negative") << -2500.0 << "XYZ"
                                          << "" << true << "en"
                                          << "-2.5K XYZ";
        // Serbian is formatted with US separators, so it matches the English text.
        QTest::newRow("serbian uses US numbers") << 1500.0 << "RSD"
                                                 << "" << false << "sr"
                                                 << "1,500 din";
        // Russian puts the symbol first, groups with a no-break space and uses a comma for
        // decimals: 1500.5 gives ₽1 500,50.
        QTest::newRow("russian numbers") << 1500.5 << "RUB"
                                         << "" << false << "ru" << QString("₽1") + kNbsp + "500,50";
        QTest::newRow("russian compact") << 1234567.0 << "RSD"
                                         << "" << true << "ru" << QString("1,2") + kNbsp + "млн din";
    }

    void money()
    {
        QFETCH(double, amount);
        QFETCH(QString, code);
        QFETCH(QString, symbol);
        QFETCH(bool, compact);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(formatMoney(amount, {code, symbol}, compact, language), expected);
        // Both money functions must give the same text; formatOrderMoney takes the code and symbol
        // as separate arguments.
        QCOMPARE(formatOrderMoney(amount, code, symbol, compact, language), expected);
    }

    void number_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouping") << 1234567.0 << false << "en"
                                  << "1,234,567";
        // Plain numbers keep the fraction as it is (1234.5 stays one decimal), unlike money, which
        // pads to two.
        QTest::newRow("fraction") << 1234.5 << false << "en"
                                  << "1,234.5";
        QTest::newRow("russian grouping") << 1234.5 << false << "ru" << QString("1") + kNbsp + "234,5";
        QTest::newRow("serbian as US") << 1234.5 << false << "sr"
                                       << "1,234.5";
        QTest::newRow("compact K") << 1234.0 << true << "en"
                                   << "1.2K";
        // Compact numbers round half up to one decimal: 1250000 gives 1.3M, and values under 1000
        // are left whole.
        QTest::newRow("compact rounds half up") << 1250000.0 << true << "en"
                                                << "1.3M";
        QTest::newRow("compact from 1000 only") << 999.0 << true << "en"
                                                << "999";
        QTest::newRow("russian compact") << 1500.0 << true << "ru" << QString("1,5") + kNbsp + "тыс.";
    }

    void number()
    {
        QFETCH(double, value);
        QFETCH(bool, compact);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(formatNumber(value, compact, language), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // Event and short dates show the day and a short month with no year. Russian abbreviates
        // with a trailing dot, and Serbian uses lower-case Latin.
        QTest::newRow("event en") << "event"
                                  << "en"
                                  << "5 Mar";
        QTest::newRow("event ru") << "event"
                                  << "ru"
                                  << "5 мар.";
        QTest::newRow("short sr") << "short"
                                  << "sr"
                                  << "5 mar";
        // Long dates spell the month and add the year. Russian uses the genitive month, a region
        // tag is ignored, and a language with no own rule falls back to English.
        QTest::newRow("long en") << "long"
                                 << "en"
                                 << "5 March 2026";
        QTest::newRow("long ru genitive") << "long"
                                          << "ru"
                                          << "5 марта 2026";
        QTest::newRow("long sr latin") << "long"
                                       << "sr"
                                       << "5 mart 2026";
        QTest::newRow("long region tag") << "long"
                                         << "sr-RS"
                                         << "5 mart 2026";
        QTest::newRow("long other language as US") << "long"
                                                   << "de"
                                                   << "5 March 2026";
        // Date-time formats add a comma and the 24-hour time after the date part.
        QTest::newRow("short date-time en") << "shortDateTime"
                                            << "en"
                                            << "5 Mar, 14:30";
        QTest::newRow("short date-time ru") << "shortDateTime"
                                            << "ru"
                                            << "5 мар., 14:30";
        QTest::newRow("event date-time ru genitive") << "eventDateTime"
                                                     << "ru"
                                                     << "5 марта, 14:30";
        QTest::newRow("event date-time sr") << "eventDateTime"
                                            << "sr"
                                            << "5 mart, 14:30";
    }

    void dates()
    {
        QFETCH(QString, format);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // The formatter is looked up for each row by the "format" column.
        QCOMPARE(dateFormat(format)(kMarch5, language), expected);
    }

    void readsIsoText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // Both 'T' and a space separate the date and the time. A date alone reads as local
        // midnight, and a trailing Z with microseconds reads as UTC.
        QTest::newRow("local") << "2026-03-05T14:30:00" << kMarch5;
        QTest::newRow("space between") << "2026-03-05 14:30:00" << kMarch5;
        QTest::newRow("date only") << "2026-03-05" << QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        QTest::newRow("utc with micros")
            << "2026-03-05T14:30:00.000000Z" << QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC);
    }

    void readsIsoText()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(readDate(text), expected);
        // The text overload must match formatting the already-read value, so text input goes
        // through the same reader.
        QCOMPARE(formatShortDateTime(text, "en"), formatShortDateTime(expected, "en"));
    }

    void unreadableDates()
    {
        // For unreadable input, only formatShortDate returns the original text; every other
        // formatter shown returns an empty string, including for an impossible month and day and
        // for a null string.
        QCOMPARE(formatShortDate(QStringLiteral("soon"), "en"), QStringLiteral("soon"));
        QCOMPARE(formatEventDate(QStringLiteral("soon"), "en"), QString());
        QCOMPARE(formatLongDate(QStringLiteral("2026-13-45"), "ru"), QString());
        QCOMPARE(formatEventDateTime(QString(), "ru"), QString());
        QCOMPARE(formatRelativeTime(QStringLiteral("soon"), "en"), QString());
        QCOMPARE(formatDateInTimezone(QStringLiteral("soon"), "Europe/Belgrade", "HHmm", "en"), QString());
    }

    void relativeTime_data()
    {
        QTest::addColumn<qint64>("offsetSeconds");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // The largest whole unit is shown and the remainder is dropped: 5 minutes 10 seconds gives
        // "5 minutes", 61 days gives "2 months" and 800 days gives "2 years".
        QTest::newRow("hours ago en") << qint64(-2 * 3600) << "en"
                                      << "2 hours ago";
        QTest::newRow("in days en") << qint64(3 * 86400) << "en"
                                    << "in 3 days";
        QTest::newRow("minutes ago en") << qint64(-5 * 60 - 10) << "en"
                                        << "5 minutes ago";
        // Russian and Serbian rows check plural forms and word order, such as "через 3 дня" and
        // "pre 2 sata".
        QTest::newRow("hours ago ru") << qint64(-2 * 3600) << "ru"
                                      << "2 часа назад";
        QTest::newRow("in days ru") << qint64(3 * 86400) << "ru"
                                    << "через 3 дня";
        QTest::newRow("minutes ago ru") << qint64(-5 * 60) << "ru"
                                        << "5 минут назад";
        QTest::newRow("hours ago sr") << qint64(-2 * 3600) << "sr"
                                      << "pre 2 sata";
        QTest::newRow("months ago en") << qint64(-61 * 86400) << "en"
                                       << "2 months ago";
        QTest::newRow("years ago en") << qint64(-800 * 86400) << "en"
                                      << "2 years ago";
        QTest::newRow("now en") << qint64(0) << "en"
                                << "now";
    }

    void relativeTime()
    {
        QFETCH(qint64, offsetSeconds);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(formatRelativeTime(kMarch5.addSecs(offsetSeconds), kMarch5, language), expected);
        // The same moment written as ISO UTC text must give the same wording, so the text is read
        // as a UTC instant before it is compared with the local reference.
        QCOMPARE(formatRelativeTime(kMarch5.addSecs(offsetSeconds).toUTC().toString(Qt::ISODate), kMarch5,
                                    language),
                 expected);
    }

    void timeAgoIsNeverAhead_data()
    {
        QTest::addColumn<qint64>("offsetSeconds");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // formatTimeAgo shows past times like formatRelativeTime, but any moment after the
        // reference becomes "now".
        QTest::newRow("past") << qint64(-2 * 3600) << "en"
                              << "2 hours ago";
        // The device's clock is behind the service's.
        QTest::newRow("ahead en") << qint64(5 * 60) << "en"
                                  << "now";
        QTest::newRow("ahead ru") << qint64(5 * 60) << "ru"
                                  << "сейчас";
    }

    void timeAgoIsNeverAhead()
    {
        QFETCH(qint64, offsetSeconds);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(
            formatTimeAgo(kMarch5.addSecs(offsetSeconds).toUTC().toString(Qt::ISODate), kMarch5, language),
            expected);
    }

    void dateInTimezone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        const QDateTime noonUtc(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        // Both the empty zone and "UTC" rows expect the noon UTC moment in the machine's local
        // time, computed at run time so they pass in any machine zone.
        const QString local = noonUtc.toLocalTime().toString("HH:mm");
        // Tokyo is nine hours ahead of UTC at this moment, giving 21:00, and Belgrade is one hour
        // ahead, giving 13:00.
        QTest::newRow("tokyo") << "Asia/Tokyo"
                               << "HHmm"
                               << "en"
                               << "21:00";
        QTest::newRow("belgrade") << "Europe/Belgrade"
                                  << "HHmm"
                                  << "en"
                                  << "13:00";
        // The skeleton sets which fields appear while the language orders them: English gives
        // "March 5", and Russian gives the day first with the genitive month.
        QTest::newRow("day and month") << "America/New_York"
                                       << "dMMMM"
                                       << "en"
                                       << "March 5";
        QTest::newRow("russian genitive") << "Europe/Moscow"
                                          << "dMMMM"
                                          << "ru"
                                          << "5 марта";
        QTest::newRow("no zone: machine's") << ""
                                            << "HHmm"
                                            << "en" << local;
        QTest::newRow("UTC: machine's") << "UTC"
                                        << "HHmm"
                                        << "en" << local;
    }

    void dateInTimezone()
    {
        QFETCH(QString, zone);
        QFETCH(QString, skeleton);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const QDateTime noonUtc(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        QCOMPARE(formatDateInTimezone(noonUtc, zone, skeleton, language), expected);
    }

    void dateInUnknownZoneFallsBackToDefaultText()
    {
        const QDateTime noonUtc(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        // An unknown zone id falls back to a default text that holds the year and the short month
        // name, so the check tests only for those and prints the text if it fails.
        const QString text = formatDateInTimezone(noonUtc, "Mars/Olympus", "HHmm", "en");
        QVERIFY2(text.contains("2026") && text.contains("Mar"), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestFormatters)
#include "tst_formatters.moc"
