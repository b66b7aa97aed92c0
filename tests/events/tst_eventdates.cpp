#include "create/EventCreateRules.h"
#include "i18n/Formatters.h"
#include "shell/Router.h"
#include "support/ClientWindow.h"

#include <QQuickStyle>
#include <QTest>
#include <QTimeZone>

using namespace tivora;

// The create screen's date picker in the time zone that CTest gives this run (one run west
// of UTC, one east): the day clicked is the day stored and sent, and the picker opens on
// today's date there.
class TestEventDates : public test::ClientWindowTest {
    Q_OBJECT

    QString dateFieldText() { return find("dateField")->property("value").toString(); }

    static QString longDate(const QDate &day) { return formatLongDate(QDateTime(day, QTime(12, 0)), "en"); }

    // Opened and risen: the sheet stands on the window's bottom edge.
    void openPicker()
    {
        press("dateField");
        QTRY_VERIFY(find("monthGrid"));
        QQuickItem *sheet = find("monthGrid");
        while (!sheet->inherits("QQuickPopupItem"))
            sheet = sheet->parentItem();
        QTRY_COMPARE(sheet->y() + sheet->height(), qreal(window->height()));
    }

    // The cell of a day of the month on show; days of the months around it read 1 to 14 or
    // 22 and later, so the 15th to the 21st are always this month's.
    QQuickItem *cellOf(int day)
    {
        QQuickItem *grid = find("monthGrid");
        if (!grid)
            return nullptr;
        QList<QQuickItem *> pending{grid};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->inherits("QQuickText") && item->property("text").toString() == QString::number(day))
                return item->parentItem();
            pending.append(item->childItems());
        }
        return nullptr;
    }

    // The day the picker marks as chosen, 0 when none.
    int chosenDay()
    {
        QQuickItem *grid = find("monthGrid");
        QList<QQuickItem *> pending{grid};
        while (grid && !pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->property("chosen").toBool()) {
                for (QQuickItem *child : item->childItems())
                    if (child->inherits("QQuickText"))
                        return child->property("text").toInt();
            }
            pending.append(item->childItems());
        }
        return 0;
    }

    void confirmPicker()
    {
        press("sheetTrailing");
        QTRY_VERIFY(!find("monthGrid"));
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY2(!qEnvironmentVariableIsEmpty("TZ"), "each run names its time zone");
        QCOMPARE(QTimeZone::systemTimeZoneId(), qgetenv("TZ"));
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void pickedDayIsStoredAndSent()
    {
        signInAs("demo@tivora.app");
        context->router()->push("/events/create");
        QTRY_VERIFY(find("createForm"));

        // Opened on today, confirmed as it stands.
        const QDate today = QDate::currentDate();
        openPicker();
        QCOMPARE(chosenDay(), today.day());
        confirmPicker();
        QCOMPARE(dateFieldText(), longDate(today));

        // A click on another day stores that day.
        const QDate clicked(today.year(), today.month(), today.day() == 15 ? 16 : 15);
        openPicker();
        QQuickItem *cell = cellOf(clicked.day());
        QVERIFY(cell);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
        QCOMPARE(chosenDay(), clicked.day());
        snapshot("event-date-picker-" + qEnvironmentVariable("TZ").section('/', -1));
        confirmPicker();
        QCOMPARE(dateFieldText(), longDate(clicked));

        // It opens again on the stored day; the next day is one key away.
        openPicker();
        QCOMPARE(chosenDay(), clicked.day());
        QVERIFY(find("monthGrid")->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(chosenDay(), clicked.day() + 1);
        confirmPicker();
        QCOMPARE(dateFieldText(), longDate(clicked.addDays(1)));

        // The first slot starts at local midnight of that day.
        type("nameInput", "Date picker check");
        press("submitButton");
        QTRY_VERIFY(find("eventCreatedScreen"));
        QJsonObject slot;
        for (const QJsonValue &entry : sandbox.requests())
            if (entry["method"].toString() == "POST" && entry["path"].toString().endsWith("/schedule"))
                slot = entry["body"].toObject();
        QCOMPARE(slot.value("date_start").toString(),
                 eventcreate::isoUtc(QDateTime(clicked.addDays(1), QTime(0, 0))));
    }
};

QTEST_MAIN(TestEventDates)
#include "tst_eventdates.moc"
