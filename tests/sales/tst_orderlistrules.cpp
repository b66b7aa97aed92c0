/*
 * Unit tests for the order list rules: the text a chosen date period shows, which filter chips
 * appear and what removing one leaves, how the sheet's filters are applied or reset around an
 * event locked by the route, how date presets toggle, and how a raw order becomes a list card.
 * AdvancedOrderFilters values are written as six pipe-separated parts, and ShownText values as
 * "key{name=value}" or plain text. Both the tables and the failure messages therefore stay
 * one-line strings. All dates are formatted with the "en" locale and a fixed today, so the
 * expected strings never change.
 */
#include "data/OrderListRules.h"

#include <QJsonDocument>
#include <QTest>

using namespace tivora;

namespace {

// "uuid|name|from|to|method|title", empty parts absent.
AdvancedOrderFilters filters(const QString &text)
{
    // An empty text still splits into one empty part, and a shorter text leaves its trailing
    // fields empty through the lambda below.
    const QStringList parts = text.split(u'|');
    // Indexes past the last part return an empty QString instead of going out of range.
    const auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    // The six parts fill the struct positionally, in the same order filtersText writes the named
    // fields back.
    return {part(0), part(1), part(2), part(3), part(4), part(5)};
}

// Writes back all six fields, including empty ones, so an empty filter reads "|||||" with five
// separators.
QString filtersText(const AdvancedOrderFilters &f)
{
    return QStringList{f.eventUuid, f.eventName, f.dateFrom, f.dateTo, f.paymentMethod, f.paymentMethodTitle}
        .join(u'|');
}

// A shown text as "key{name=value,...}" or the plain text.
QString shown(const ShownText &text)
{
    // A text without a translation key is shown as its plain string.
    if (text.key.isEmpty())
        return text.plain;
    QStringList values;
    // Values are appended in the container's iteration order. The tables expect "from" before
    // "to".
    for (auto it = text.values.cbegin(); it != text.values.cend(); ++it)
        values.append(it.key() + u'=' + it.value().toString());
    return text.key + u'{' + values.join(u',') + u'}';
}

} // namespace

// The orders list's cards, chips and filter sheet as rules, in English dates.
class TestOrderListRules : public QObject {
    Q_OBJECT

private slots:
    // The same date at both ends gives the single-date key, two dates give the both-ends key, and
    // one end gives that end's own key. An empty period gives an empty text. Dates show as "d
    // MMM".
    void period_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << ""
                              << ""
                              << "";
        QTest::newRow("one day") << "2026-03-05"
                                 << "2026-03-05"
                                 << "ordersFilters.rangeSingle{date=5 Mar}";
        QTest::newRow("both") << "2026-02-27"
                              << "2026-03-05"
                              << "ordersFilters.rangeBoth{from=27 Feb,to=5 Mar}";
        QTest::newRow("from only") << "2026-03-05"
                                   << ""
                                   << "ordersFilters.rangeFrom{from=5 Mar}";
        QTest::newRow("to only") << ""
                                 << "2026-03-05"
                                 << "ordersFilters.rangeTo{to=5 Mar}";
    }

    void period()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, text);
        QCOMPARE(shown(periodText(from, to, "en")), text);
    }

    // Chips come in the order event, period, payment. The event chip is marked locked when its
    // uuid equals the locked one. An event without a name shows the chipEvent key with no values.
    // A payment shows its title as plain text, or the chipPayment key when it has no title.
    void chips_data()
    {
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("nothing") << ""
                                 << "" << QStringList();
        QTest::newRow("the route's event, locked") << "e1|Jazz"
                                                   << "e1" << QStringList{"event:Jazz:locked"};
        QTest::newRow("another event without a name")
            << "e2|"
            << "e1" << QStringList{"event:ordersFilters.chipEvent{}:"};
        QTest::newRow("all three, in order")
            << "e2|Rock|2026-03-01|2026-03-05|card|Bank card"
            << ""
            << QStringList{"event:Rock:", "period:ordersFilters.rangeBoth{from=1 Mar,to=5 Mar}:",
                           "payment:Bank card:"};
        QTest::newRow("a method without a title")
            << "||||cash|"
            << "" << QStringList{"payment:ordersFilters.chipPayment{}:"};
    }

    void chips()
    {
        QFETCH(QString, filters);
        QFETCH(QString, locked);
        QFETCH(QStringList, chips);
        QStringList got;
        // `::filters` is needed because the fetched QString named `filters` hides the helper of
        // the same name inside this slot.
        for (const FilterChip &chip : activeFilterChips(::filters(filters), locked, "en"))
            got.append(chip.kind + u':' + shown(chip.text) + u':' + (chip.locked ? "locked" : ""));
        QCOMPARE(got, chips);
    }

    // Removing a chip clears every field it stands for: the event clears both uuid and name, the
    // period clears both dates, and the payment clears both method and title. A locked event's
    // chip removes nothing.
    void removingAChip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QString>("left");
        const QString all = "e1|Jazz|2026-03-01|2026-03-05|card|Bank card";
        QTest::newRow("event") << "event"
                               << ""
                               << "||2026-03-01|2026-03-05|card|Bank card";
        QTest::newRow("locked event stays") << "event"
                                            << "e1" << all;
        QTest::newRow("period, both ends") << "period"
                                           << ""
                                           << "e1|Jazz|||card|Bank card";
        QTest::newRow("payment with its title") << "payment"
                                                << ""
                                                << "e1|Jazz|2026-03-01|2026-03-05||";
    }

    void removingAChip()
    {
        QFETCH(QString, kind);
        QFETCH(QString, locked);
        QFETCH(QString, left);
        QCOMPARE(
            filtersText(withoutChip(filters("e1|Jazz|2026-03-01|2026-03-05|card|Bank card"), kind, locked)),
            left);
    }

    // With a lock, the applied filters force the locked uuid and take the route's name when one is
    // given, otherwise the copy's name. This holds even if the copy dropped the event. Resetting
    // clears everything except the locked event, whose name again comes from the route.
    void applyingAndResetting_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QString>("lockedName");
        QTest::addColumn<QString>("applied");
        QTest::addColumn<QString>("reset");
        QTest::newRow("no lock: the copy as it is") << "e2|Rock|2026-03-01||card|Card"
                                                    << ""
                                                    << ""
                                                    << "e2|Rock|2026-03-01||card|Card"
                                                    << "|||||";
        // The copy's own name is replaced by the route's, because the route's name is non-empty.
        QTest::newRow("lock with the route's name") << "e1|Old name|||cash|Cash"
                                                    << "e1"
                                                    << "Jazz"
                                                    << "e1|Jazz|||cash|Cash"
                                                    << "e1|Jazz||||";
        QTest::newRow("lock without a route name keeps the copy's") << "e1|Jazz|||"
                                                                    << "e1"
                                                                    << ""
                                                                    << "e1|Jazz||||"
                                                                    << "e1|||||";
        QTest::newRow("the copy lost the locked event") << "||2026-03-01|2026-03-01||"
                                                        << "e1"
                                                        << "Jazz"
                                                        << "e1|Jazz|2026-03-01|2026-03-01||"
                                                        << "e1|Jazz||||";
    }

    void applyingAndResetting()
    {
        QFETCH(QString, copy);
        QFETCH(QString, locked);
        QFETCH(QString, lockedName);
        QFETCH(QString, applied);
        QFETCH(QString, reset);
        QCOMPARE(filtersText(appliedFilters(filters(copy), locked, lockedName)), applied);
        QCOMPARE(filtersText(resetFilters(locked, lockedName)), reset);
    }

    // Pressing a preset whose range equals the current dates clears both. Any other press sets
    // that preset's range. Last 7 ends on today and starts six days earlier.
    void presetsToggle_data()
    {
        QTest::addColumn<QString>("dates");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("after");
        // Today is 1 March 2026: a month start, the day after 28 February.
        QTest::newRow("last 7 from nothing") << "|"
                                             << "last7"
                                             << "2026-02-23|2026-03-01";
        QTest::newRow("last 7 pressed again clears") << "2026-02-23|2026-03-01"
                                                     << "last7"
                                                     << "|";
        QTest::newRow("another preset replaces") << "2026-02-23|2026-03-01"
                                                 << "yesterday"
                                                 << "2026-02-28|2026-02-28";
        QTest::newRow("this month on its first day") << "|"
                                                     << "this_month"
                                                     << "2026-03-01|2026-03-01";
        // Today's range equals this month's range on the 1st, so the dates are recognised as
        // "today", the first match. Pressing this_month is therefore not a second press: it sets
        // its own range, which happens to be the same dates.
        QTest::newRow("today equals this month here: the first match is highlighted")
            << "2026-03-01|2026-03-01"
            << "this_month"
            << "2026-03-01|2026-03-01";
        QTest::newRow("dates of no preset") << "2026-01-01|2026-01-09"
                                            << "today"
                                            << "2026-03-01|2026-03-01";
    }

    void presetsToggle()
    {
        QFETCH(QString, dates);
        QFETCH(QString, preset);
        QFETCH(QString, after);
        // Only the dates are set. The other four fields stay default, since the toggle concerns
        // dates only.
        AdvancedOrderFilters copy;
        copy.dateFrom = dates.section(u'|', 0, 0);
        copy.dateTo = dates.section(u'|', 1, 1);
        // Today is passed in explicitly, so the presets never depend on the real clock.
        const AdvancedOrderFilters next = withPresetToggled(copy, preset, QDate(2026, 3, 1));
        QCOMPARE(next.dateFrom + u'|' + next.dateTo, after);
    }

    // number may be a string, a float or an integer, and it shows as whole digits: 100519.0
    // becomes "100519". user_name is trimmed, and a null or blank name shows "—". tickets_count
    // and amount_total may be numeric strings, so "99.90" reads as 99.9. A null or missing event
    // gives an empty event name.
    void cardOfAnOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tickets");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("event");
        QTest::newRow("as the sandbox writes it")
            << QByteArray(R"({"number":"100519","user_name":" Ana ","tickets_count":2,"amount_total":25,)"
                          R"("event":{"uuid":"e","name":"Jazz"}})")
            << "100519"
            << "Ana" << 2 << 25.0 << "Jazz";
        QTest::newRow("numbers as floats, no event")
            << QByteArray(
                   R"({"number":100519.0,"user_name":null,"tickets_count":3.0,"amount_total":12.5,"event":null})")
            << "100519"
            << "—" << 3 << 12.5 << "";
        QTest::newRow("numbers as texts, blank name")
            << QByteArray(R"({"number":7,"user_name":"  ","tickets_count":"4","amount_total":"99.90"})")
            << "7"
            << "—" << 4 << 99.9 << "";
    }

    void cardOfAnOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(int, tickets);
        QFETCH(double, amount);
        QFETCH(QString, event);
        const OrderListItem item = OrderListItem::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(item.number, number);
        QCOMPARE(item.name, name);
        QCOMPARE(item.ticketsCount, tickets);
        QCOMPARE(item.amount, amount);
        QCOMPARE(item.eventName, event);
    }
};

QTEST_GUILESS_MAIN(TestOrderListRules)
#include "tst_orderlistrules.moc"
