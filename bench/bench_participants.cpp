// The participants list of an event with 5 000 participants: what appending a page costs at
// page 2 and at page 250 (medians of runs of pages at each end). The list model must append
// without resetting, so the late pages cost what the early ones do. Prints the figures and
// fails when page 250 costs more than 1.5 times page 2.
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
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace tivora;

namespace {

constexpr int kParticipants = 5000;
constexpr int kPages = kParticipants / 20;
constexpr int kRun = 20; // pages measured at each end

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

class ParticipantsBench : public test::ClientWindowTest {
    Q_OBJECT

    QQuickItem *list() { return find("participantsList"); }

    // One next page asked by hand: the interface thread's work from the answer's last bytes
    // until its rows are in.
    double appendPage(QAbstractItemModel *people)
    {
        QEventLoop loop;
        double answered = threadCpuMs();
        double cost = 0;
        const auto done = QObject::connect(people, &QAbstractItemModel::rowsInserted, &loop, [&] {
            cost = threadCpuMs() - answered;
            loop.quit();
        });
        QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
        QNetworkAccessManager *network = context->core()->api()->transport()->network();
        const QList<QNetworkReply *> before = network->findChildren<QNetworkReply *>();
        people->fetchMore({});
        for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
            if (!before.contains(reply))
                QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { answered = threadCpuMs(); });
        }
        loop.exec();
        QObject::disconnect(done);
        return cost;
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
        launch();
        resize(1280, 840);
        signInAs("demo@tivora.app");
    }

    void figures()
    {
        const auto made = sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/participants/generate",
                                          QJsonObject{{"count", kParticipants}});
        QCOMPARE(made.status, 201);
        context->router()->push("/events/" + made.body["data"]["event_uuid"].toString() + "/participants");
        QTRY_VERIFY_WITH_TIMEOUT(list() && list()->property("count").toInt() == 20, 15'000);
        auto *people = qobject_cast<QAbstractItemModel *>(list()->property("model").value<QObject *>());
        QVERIFY(people);
        QSignalSpy resets(people, &QAbstractItemModel::modelReset);
        std::vector<double> early;
        std::vector<double> late;
        for (int page = 2; page <= kPages; ++page) {
            const double cost = appendPage(people);
            if (page <= 1 + kRun)
                early.push_back(cost);
            else if (page > kPages - kRun)
                late.push_back(cost);
        }
        QCOMPARE(people->rowCount(), kParticipants);
        QCOMPARE(resets.size(), 0);
        const double first = median(early);
        const double last = median(late);
        std::printf("\nAppending a page of 20 participants (answer to rows, interface thread, medians)\n"
                    "  pages 2-%d: %.3f ms   pages %d-%d: %.3f ms   ratio %.2f\n",
                    1 + kRun, first, kPages - kRun + 1, kPages, last, last / first);
        QVERIFY2(last <= 1.5 * first, "a late page costs more than 1.5 times an early one");
    }
};

QTEST_MAIN(ParticipantsBench)
#include "bench_participants.moc"
