/*
 * Tests the helpers behind the analytics tab's rows and cards: UTM row titles and sub-lines by
 * grouping, bar labels, the note beside a top event, breakdown card titles and percent texts. Each
 * helper is given the JSON a row reads and, where it translates, the keyed function below in place
 * of a real translator. The expected strings are therefore translation keys with their arguments,
 * so the tests check which key is chosen and with what values, not any language's wording.
 * Percents take a language code directly and are compared as final text.
 */
#include "data/AnalyticsRows.h"

#include <QJsonDocument>
#include <QTest>
#include <limits>

using namespace tivora;

namespace {

QJsonObject json(const char *text)
{
    // Text that is not a JSON object yields an empty object, so a mistyped row reads as one with
    // every field absent.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The key itself, with its values in key order: "key{name=value,...}".
QString keyed(const QString &key, const QVariantMap &values)
{
    // QVariantMap iterates in key order, so arguments come out sorted whatever order the helper
    // inserted them: count and formatted give "viewsCount{count=1500,formatted=1.5K}".
    QStringList parts;
    for (auto it = values.begin(); it != values.end(); ++it)
        parts.append(it.key() + u'=' + it.value().toString());
    // A key with no arguments is returned bare, which is how the placeholder labels such as
    // "analytics.utm.noSource" appear in the expected values.
    return parts.isEmpty() ? key : key + u'{' + parts.join(u',') + u'}';
}

} // namespace

// What the rows and cards of the analytics tab read: UTM rows by grouping, the note of a top
// event, breakdown titles and percents.
class TestAnalyticsRows : public QObject {
    Q_OBJECT

private slots:
    // Each grouping picks a different part as the title and joins two others with " · " into the
    // sub-line. Source gives "instagram" over "social · spring", while content gives "story" over
    // "spring · instagram".
    void utmRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("groupBy");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subLine");
        const QString full =
            R"({"source":"instagram","medium":"social","campaign":"spring","content":"story"})";
        QTest::newRow("source") << full << "source"
                                << "instagram"
                                << "social · spring";
        QTest::newRow("source and medium") << full << "source_medium"
                                           << "instagram · social"
                                           << "spring";
        QTest::newRow("campaign") << full << "campaign"
                                  << "spring"
                                  << "instagram · social";
        QTest::newRow("content") << full << "content"
                                 << "story"
                                 << "spring · instagram";
        // A grouping name the helper does not know gives the same title and sub-line as "source".
        QTest::newRow("unknown grouping reads as source") << full << "other"
                                                          << "instagram"
                                                          << "social · spring";
        // "—" marks a part that is absent. With every part absent the title becomes the grouping's
        // placeholder key and the sub-line is empty rather than "— · —".
        const QString bare = R"({"source":"—","medium":"—","campaign":"—","content":"—"})";
        QTest::newRow("no source") << bare << "source"
                                   << "analytics.utm.noSource"
                                   << "";
        QTest::newRow("neither source nor medium") << bare << "source_medium"
                                                   << "analytics.utm.noSource"
                                                   << "";
        QTest::newRow("no campaign") << bare << "campaign"
                                     << "analytics.utm.noCampaign"
                                     << "";
        QTest::newRow("no content") << bare << "content"
                                    << "analytics.utm.noContent"
                                    << "";
        // Under source_medium a missing source leaves the medium alone as the title, with no
        // placeholder and no separator.
        QTest::newRow("only a medium") << R"({"source":"—","medium":"cpc","campaign":"—"})"
                                       << "source_medium"
                                       << "cpc"
                                       << "";
        // Absent parts count as "—"; markup is a label like any other.
        QTest::newRow("absent parts, markup kept") << R"({"source":"<b>partner</b>"})"
                                                   << "source"
                                                   << "<b>partner</b>"
                                                   << "";
    }

    void utmRows()
    {
        QFETCH(QString, row);
        QFETCH(QString, groupBy);
        QFETCH(QString, title);
        QFETCH(QString, subLine);
        // The row text is parsed here, so a missing key behaves exactly like the "—" rows above.
        const UtmRowTexts texts = utmRowTexts(json(row.toUtf8().constData()), groupBy, keyed);
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.subLine, subLine);
    }

    void barLabels()
    {
        // "__other" is the bucket name only for sources. The campaign label passes it through
        // unchanged, while "—" becomes a placeholder in both.
        QCOMPARE(utmSourceLabel("__other", keyed), QStringLiteral("analytics.utm.otherBucket"));
        QCOMPARE(utmSourceLabel("—", keyed), QStringLiteral("analytics.utm.noSource"));
        QCOMPARE(utmSourceLabel("google", keyed), QStringLiteral("google"));
        QCOMPARE(utmCampaignLabel("—", keyed), QStringLiteral("analytics.utm.noCampaign"));
        QCOMPARE(utmCampaignLabel("__other", keyed), QStringLiteral("__other"));
    }

    void topRowNotes_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("isNew");
        // A capacity share comes first when tickets were sold and is rounded to a whole percent:
        // 12.6 gives pct=13.
        QTest::newRow("sold with a capacity")
            << R"({"tickets_sold":4,"pct_of_capacity":12.6,"uniq_viewers":9})"
            << "analytics.topRow.fillPct{pct=13}" << false;
        // With no capacity, the view count is shown, both raw and shortened for "en": 1500 becomes
        // 1.5K.
        QTest::newRow("sold, no capacity: views")
            << R"({"tickets_sold":4,"pct_of_capacity":null,"uniq_viewers":1500})"
            << "analytics.topRow.viewsCount{count=1500,formatted=1.5K}" << false;
        // With nothing sold, views win even though pct_of_capacity is present, here at 0.
        QTest::newRow("nothing sold: views before the share")
            << R"({"tickets_sold":0,"pct_of_capacity":0,"uniq_viewers":2})"
            << "analytics.topRow.viewsCount{count=2,formatted=2}" << false;
        // Only when nothing is sold and nothing was viewed is the row flagged as new.
        QTest::newRow("nothing sold, no views: new") << R"({"tickets_sold":0,"uniq_viewers":0})"
                                                     << "analytics.topRow.newBadge" << true;
        // tickets_sold is sent as the string "3" here. The row is still not new, unlike the
        // all-zero row above, so the string counts as a sale. With no capacity and no views, no
        // note is left.
        QTest::newRow("sold, no capacity, no views: nothing")
            << R"({"tickets_sold":"3","pct_of_capacity":null,"uniq_viewers":0})"
            << "" << false;
    }

    void topRowNotes()
    {
        QFETCH(QString, event);
        QFETCH(QString, note);
        QFETCH(bool, isNew);
        const TopRowNote shown = topRowNote(json(event.toUtf8().constData()), "en", keyed);
        QCOMPARE(shown.text, note);
        QCOMPARE(shown.isNew, isNew);
    }

    void breakdownTitles_data()
    {
        QTest::addColumn<QString>("breakdown");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        // Device and channel values the helper knows map to keys under their breakdown. Unknown
        // ones such as "smart-tv" are shown exactly as sent.
        QTest::newRow("known device") << "device"
                                      << R"({"device":"mobile"})"
                                      << "analytics.conversion.device.mobile";
        QTest::newRow("other devices") << "device"
                                       << R"({"device":"other"})"
                                       << "analytics.conversion.device.other";
        QTest::newRow("unknown device as sent") << "device"
                                                << R"({"device":"smart-tv"})"
                                                << "smart-tv";
        QTest::newRow("known channel") << "channel"
                                       << R"({"channel":"ads"})"
                                       << "analytics.conversion.channel.ads";
        QTest::newRow("unknown channel as sent") << "channel"
                                                 << R"({"channel":"tiktok"})"
                                                 << "tiktok";
        // Payments show their label, falling back to the key when the label is empty. A null event
        // name becomes the "unnamed" key.
        QTest::newRow("payment label") << "payment"
                                       << R"({"key":"card","label":"Card"})"
                                       << "Card";
        QTest::newRow("payment without label") << "payment"
                                               << R"({"key":"cash","label":""})"
                                               << "cash";
        QTest::newRow("event") << "event"
                               << R"({"name":"Jazz"})"
                               << "Jazz";
        QTest::newRow("nameless event") << "event"
                                        << R"({"name":null})"
                                        << "analytics.topRow.unnamed";
    }

    void breakdownTitles()
    {
        QFETCH(QString, breakdown);
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QCOMPARE(breakdownCardTitle(breakdown, json(entry.toUtf8().constData()), keyed), title);
    }

    void percents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        // 12.345 with one decimal rounds to "12.3%". "ru" switches the decimal mark to a comma,
        // while "sr" is formatted like English.
        QTest::newRow("one decimal") << 12.345 << 1 << "en"
                                     << "12.3%";
        QTest::newRow("two decimals, Russian") << 67.777 << 2 << "ru"
                                               << "67,78%";
        QTest::newRow("Serbian reads as English") << 5.0 << 2 << "sr"
                                                  << "5.00%";
        // -0.04 rounds to a negative zero, which must print as "0.0%"; NaN gives the same text.
        QTest::newRow("no negative zero") << -0.04 << 1 << "en"
                                          << "0.0%";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1 << "en"
                                      << "0.0%";
    }

    void percents()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(percentText(value, decimals, language), text);
    }
};

QTEST_MAIN(TestAnalyticsRows)
#include "tst_analyticsrows.moc"
