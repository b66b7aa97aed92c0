// The orders list with 10 000 orders from the sandbox's generator: what appending a page costs
// early and late in the list, frame times while scrolling a long and a short list, and how many
// delegates live. Prints figures, asserts nothing.
//
//   bench_orders [orders]   (default 10000)
//
// Run it as the tests run (a D-Bus session with a keyring, offscreen, software Qt Quick).
#include "api/ApiClient.h"
#include "api/HttpTransport.h"
#include "app/CoreServices.h"
#include "shell/Router.h"
#include "support/ClientWindow.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace tivora;

namespace {

int orderCount = 10'000;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct PageCost {
    double wallMs = 0;   // request out to rows in, the sandbox's answer included
    double cpuMs = 0;    // the interface thread's work in that time (frames while it waits too)
    double answerMs = 0; // the interface thread's work from the answer's last bytes to rows in
};

} // namespace

class OrdersBench : public test::ClientWindowTest {
    Q_OBJECT

    QString eventUuid;

    QQuickItem *list() { return find("ordersList"); }
    QAbstractItemModel *model()
    {
        return qobject_cast<QAbstractItemModel *>(list()->property("model").value<QObject *>());
    }

    // One next page asked by hand, timed until its rows are in.
    PageCost appendPage(QAbstractItemModel *orders)
    {
        QEventLoop loop;
        QElapsedTimer wall;
        double cpuStart = 0;
        double answered = 0;
        PageCost cost;
        const auto done = QObject::connect(orders, &QAbstractItemModel::rowsInserted, &loop, [&] {
            const double now = threadCpuMs();
            cost.wallMs = double(wall.nsecsElapsed()) / 1e6;
            cost.cpuMs = now - cpuStart;
            cost.answerMs = now - answered;
            loop.quit();
        });
        QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
        QNetworkAccessManager *network = context->core()->api()->transport()->network();
        const QList<QNetworkReply *> before = network->findChildren<QNetworkReply *>();
        wall.start();
        cpuStart = threadCpuMs();
        orders->fetchMore({});
        // The page's request is sent at once; its last bytes are where our own work starts.
        for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
            if (!before.contains(reply))
                QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { answered = threadCpuMs(); });
        }
        loop.exec();
        QObject::disconnect(done);
        return cost;
    }

    // Frame times (polish, sync and a software render of the window) while the list moves
    // `frames` steps of `step` pixels from where it is.
    std::vector<double> scrollFrames(int frames, qreal step)
    {
        std::vector<double> times;
        QQuickItem *view = list();
        window->grabWindow();
        for (int frame = 0; frame < frames; ++frame) {
            QElapsedTimer timer;
            timer.start();
            view->setProperty("contentY", view->property("contentY").toReal() + step);
            window->grabWindow();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return times;
    }

    int liveDelegates()
    {
        int live = 0;
        const auto content = list()->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems())
            live += child->objectName() == QLatin1String("orderCard") && child->isVisible();
        return live;
    }

    void openList(const QString &path)
    {
        context->router()->push(path);
        QTRY_VERIFY(find("ordersScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(list() && list()->property("count").toInt() > 0, 15'000);
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
        const auto made = sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/orders/generate",
                                          QJsonObject{{"count", orderCount}});
        QCOMPARE(made.status, 201);
        eventUuid = made.body["data"]["event_uuid"].toString();
        launch();
        resize(1280, 840);
        signInAs("demo@tivora.app");
    }

    void figures()
    {
        openList("/orders?eventUuid=" + eventUuid + "&eventName=Many");
        QAbstractItemModel *orders = model();
        QVERIFY(orders);
        const int pages = (orderCount + 19) / 20;
        std::vector<PageCost> costs(size_t(pages + 1));
        for (int page = 2; page <= pages; ++page)
            costs[size_t(page)] = appendPage(orders);
        QCOMPARE(orders->rowCount(), orderCount);

        const auto group = [&](int from, int to, double PageCost::*field) {
            std::vector<double> values;
            for (int page = from; page <= to; ++page)
                values.push_back(costs[size_t(page)].*field);
            return median(values);
        };
        // Medians of a run of pages at each end: the machine is shared, single pages are noisy.
        const int run = std::max(1, std::min(50, (pages - 1) / 2));
        const int lastEarly = 1 + run;
        const int firstLate = pages - run + 1;
        const double earlyCpu = group(2, lastEarly, &PageCost::cpuMs);
        const double lateCpu = group(firstLate, pages, &PageCost::cpuMs);
        const double earlyWall = group(2, lastEarly, &PageCost::wallMs);
        const double lateWall = group(firstLate, pages, &PageCost::wallMs);
        const double earlyAnswer = group(2, lastEarly, &PageCost::answerMs);
        const double lateAnswer = group(firstLate, pages, &PageCost::answerMs);
        std::printf("\nAppending a page of 20 to the list of %d orders (medians of pages 2-%d and %d-%d)\n",
                    orderCount, lastEarly, firstLate, pages);
        std::printf("  answer to rows    %.3f ms   %.3f ms   ratio %.2f"
                    "   (interface thread: answer read, parsed, cached, rows inserted, views told)\n",
                    earlyAnswer, lateAnswer, lateAnswer / earlyAnswer);
        std::printf("  interface thread  %.3f ms   %.3f ms   ratio %.2f"
                    "   (from the request out; the foot spinner's frames while waiting included)\n",
                    earlyCpu, lateCpu, lateCpu / earlyCpu);
        std::printf("  request to rows   %.3f ms   %.3f ms   ratio %.2f   (wall time; the sandbox's answer "
                    "included)\n",
                    earlyWall, lateWall, lateWall / earlyWall);
        std::printf("  page 2 alone: %.3f ms, page %d alone: %.3f ms (answer to rows)\n", costs[2].answerMs,
                    pages, costs[size_t(pages)].answerMs);

        // Scrolling the middle of the long list.
        QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, orderCount / 2),
                                  Q_ARG(int, 1 /* Beginning */));
        const std::vector<double> longFrames = scrollFrames(240, 40);
        const int longLive = liveDelegates();

        // A list of 200 rows: ten pages of the whole organizer's orders, scrolled from the top
        // no further than where the next page would be asked.
        context->router()->back();
        openList("/orders");
        QAbstractItemModel *shortOrders = model();
        while (shortOrders->rowCount() < 200)
            appendPage(shortOrders);
        QCOMPARE(shortOrders->rowCount(), 200);
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        const std::vector<double> shortFrames = scrollFrames(240, 40);
        const int shortLive = liveDelegates();
        QCOMPARE(shortOrders->rowCount(), 200);

        const qreal rowHeight = 92 + 8;
        const int fit = int(list()->height() / rowHeight) + 1;
        std::printf("\nScrolling, 240 frames of 40 px (median frame: polish, sync, software render)\n");
        std::printf("  %d rows: %.3f ms   200 rows: %.3f ms   ratio %.2f\n", orderCount, median(longFrames),
                    median(shortFrames), median(longFrames) / median(shortFrames));
        std::printf("\nLive delegates: %d rows %d, 200 rows %d (%d fit the %.0f px viewport)\n\n", orderCount,
                    longLive, shortLive, fit, list()->height());
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && QString::fromLocal8Bit(argv[argc - 1]).toInt() > 0)
        orderCount = QString::fromLocal8Bit(argv[--argc]).toInt();
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    OrdersBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_orders.moc"
