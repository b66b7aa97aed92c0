/*
 * Tests the participants list and its XLSX export against the sandbox, signed in through one
 * shared API client. initTestCase looks up the demo event's uuid, which every test uses. init then
 * signs in again, clears the sandbox's faults and recorded requests, and empties the download
 * folder. cleanup sets the export pace back to 0. meta reads one-participant pages only for their
 * totals, and downloads builds a fresh downloader aimed at the folder. zipPart and rowsIn open the
 * saved workbook to count the rows of its first sheet.
 */
#include "api/AuthorizedDownload.h"
#include "api/EventsApi.h"
#include "support/SignedInApi.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

using namespace tivora;

namespace {

// The text of one part of a ZIP archive; empty when the archive or the part cannot be read.
QByteArray zipPart(const QString &archivePath, const char *part)
{
    int error = 0;
    // QFile::encodeName gives the path in the local 8-bit encoding that libzip takes; a failed
    // open returns an empty array, the same as a missing part.
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // zip_stat gives the part's uncompressed size, which sizes the buffer before the read; a part
    // that is not in the archive leaves bytes empty.
    if (zip_stat(archive, part, 0, &stat) == 0) {
        if (zip_file_t *file = zip_fopen(archive, part, 0)) {
            bytes.resize(qsizetype(stat.size));
            // A short read clears the buffer, so a truncated part reads as empty rather than as
            // partial XML.
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    // The archive was opened read-only, so discarding it closes it without writing anything back.
    zip_discard(archive);
    return bytes;
}

// Counts row elements in a sheet's XML: the pattern needs a space or '>' after "<row", so longer
// tag names starting with "row" are not counted; a header plus 3 participants gives 4.
int rowsIn(const QByteArray &sheet)
{
    static const QRegularExpression row(QStringLiteral("<row[ >]"));
    return int(QString::fromUtf8(sheet).count(row));
}

} // namespace

// The participants list and its export against the sandbox: the filters, a real workbook of
// the filtered rows with rising progress, and every way the download can go wrong.
class TestParticipantsExport : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    test::SignedInApi client;
    QString uuid; // the demo's event with a thousand participants
    // Every download lands here, and init empties it, so each test's folder listing shows only its
    // own files.
    QTemporaryDir folder;

    // A new downloader for each call, over the signed-in client's ApiClient, so two downloads in
    // one test share no downloader state.
    std::unique_ptr<AuthorizedDownload> downloads()
    {
        auto made = std::make_unique<AuthorizedDownload>(client.api.get());
        made->setTargetFolder(folder.path());
        return made;
    }

    // A page size of 1 is enough because only meta (total, counts, event) is read; empty search or
    // entered values are sent as they are.
    QJsonObject meta(const QString &search, const QString &entered)
    {
        const ApiResult page = test::await(EventsApi(client.api.get())
                                               .participants(uuid, {{QStringLiteral("per_page"), 1},
                                                                    {QStringLiteral("search"), search},
                                                                    {QStringLiteral("entered"), entered}}));
        return page.value.toObject().value("meta").toObject();
    }

    // Builds the export path from the same search and entered values that meta sends to the list,
    // so the two can be compared.
    QString exportPath(const QString &search = {}, const QString &entered = {}) const
    {
        return EventsApi::participantsExportPath(uuid, search, entered);
    }

    QStringList filesInFolder() const
    {
        // Hidden files are listed too, so a leftover temporary file also breaks the comparisons;
        // the expected lists follow the sorted-by-name order.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Sets the sandbox's export speed in bytes per second; the check fails the current test if the
    // sandbox does not answer 200.
    void pace(int bytesPerSecond)
    {
        QCOMPARE(sandbox
                     .request("POST", sandbox.rootUrl() + "/__sandbox/participants/export",
                              QJsonObject{{"bytes_per_second", bytesPerSecond}})
                     .status,
                 200);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        client.signIn(sandbox);
        // The demo event is found by name, with the space in the search written by hand as %20.
        const ApiResult found = test::await(client.api->get("/events?search=Open-air%20festival&per_page=5"));
        QVERIFY(found.ok());
        uuid = found.value["data"][0]["uuid"].toString();
        QVERIFY(!uuid.isEmpty());
    }

    void init()
    {
        // Signing in before each test brings back working tokens after the tests that expire them.
        client.signIn(sandbox);
        sandbox.clearFaults();
        sandbox.clearRequests();
        for (const QString &file : filesInFolder())
            QVERIFY(QFile::remove(folder.filePath(file)));
    }

    void cleanup() { pace(0); }

    void listHonoursTheFilters()
    {
        const QJsonObject all = meta({}, {});
        const QJsonObject counts = all["counts"].toObject();
        // The unfiltered meta gives the total of 1000 and the per-state counts; the entered
        // filters must then reproduce those counts as their own totals.
        QCOMPARE(all["total"].toInt(), 1000);
        QCOMPARE(all["event"]["name"].toString(), QStringLiteral("Open-air festival 2026"));
        QCOMPARE(meta({}, "yes")["total"].toInt(), counts["entered"].toInt());
        QCOMPARE(meta({}, "no")["total"].toInt(), counts["not_entered"].toInt());
        QVERIFY(counts["entered"].toInt() > 0 && counts["not_entered"].toInt() > 0);
        // Cyrillic names found in any case; the search and the filter together.
        const int maria = meta(QStringLiteral("МАРИЯ"), {})["total"].toInt();
        QVERIFY(maria > 0 && maria < 1000);
        QVERIFY(meta(QStringLiteral("мария"), "no")["total"].toInt() < maria);
        // Markup in a search is matched as plain text and finds exactly one participant.
        QCOMPARE(meta(QStringLiteral("<b>Bold</b>"), {})["total"].toInt(), 1);
    }

    // The file holds the rows of the list as filtered, one per participant under a header.
    void workbookOfTheFilteredRows_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("entered");
        QTest::newRow("all") << ""
                             << "";
        QTest::newRow("not yet, searched") << "мария"
                                           << "no";
        QTest::newRow("checked in") << ""
                                    << "yes";
        QTest::newRow("nobody") << "no such person"
                                << "";
    }
    void workbookOfTheFilteredRows()
    {
        QFETCH(QString, search);
        QFETCH(QString, entered);
        // The expected count comes from the list with the same filters, so the sheet must hold
        // that many rows plus a header: 1001 for "all", 1 for "nobody".
        const int total = meta(search, entered)["total"].toInt();
        const DownloadResult result = test::await(
            downloads()->downloadAuthorizedFile(exportPath(search, entered), "participants-x", "xlsx"));
        QVERIFY2(result.ok(), qPrintable(result.error ? result.error->message : QString()));
        // The given base name and extension are used unchanged when nothing in the folder clashes.
        QCOMPARE(QFileInfo(result.savedPath).fileName(), QStringLiteral("participants-x.xlsx"));
        QVERIFY(!zipPart(result.savedPath, "[Content_Types].xml").isEmpty());
        QVERIFY(!zipPart(result.savedPath, "xl/workbook.xml").isEmpty());
        QCOMPARE(rowsIn(zipPart(result.savedPath, "xl/worksheets/sheet1.xml")), total + 1);
        // Only the finished workbook may remain; no partial or temporary file.
        QCOMPARE(filesInFolder(), QStringList{"participants-x.xlsx"});
    }

    void progressRisesWhileTheFileComes()
    {
        // At 20000 bytes per second the file arrives slowly enough for progress to be reported
        // between the start and the end.
        pace(20000);
        TransferProgress progress;
        QList<double> seen;
        // Records the fraction each time progress changes, so the order of the values can be
        // checked afterwards.
        connect(&progress, &TransferProgress::changed, this, [&] { seen.append(progress.fraction()); });
        // The slowed download gets a 60-second wait instead of the default.
        const DownloadResult result =
            test::await(downloads()->downloadAuthorizedFile(exportPath(), "slow", "xlsx",
                                                            QStringLiteral("export"), &progress),
                        60000);
        QVERIFY(result.ok());
        QVERIFY(progress.bytesTotal() > 0);
        // The bytes counted as done must equal the size of the saved file.
        QCOMPARE(progress.bytesDone(), QFileInfo(result.savedPath).size());
        // Fractions never fall, at least one lies strictly between 0 and 1, and the last is
        // exactly 1.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(std::any_of(seen.begin(), seen.end(), [](double f) { return f > 0 && f < 1; }));
        QCOMPARE(seen.last(), 1.0);
    }

    void failureLeavesNoFile_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("500") << QJsonObject{{"kind", "status"}, {"status", 500}, {"body", "boom"}};
        // Every time: the network layer sends a GET again on a fresh connection once.
        QTest::newRow("connection dropped") << QJsonObject{{"kind", "drop"}, {"count", -1}};
    }
    void failureLeavesNoFile()
    {
        QFETCH(QJsonObject, fault);
        // Each fault is bound to this test's event export path, so other requests pass untouched.
        fault.insert("path", "/events/" + uuid + "/participants/export");
        sandbox.addFault(fault);
        const DownloadResult result =
            test::await(downloads()->downloadAuthorizedFile(exportPath(), "failed", "xlsx"));
        QVERIFY(!result.ok());
        // A failed download reports no path and leaves the folder empty.
        QVERIFY(result.savedPath.isEmpty());
        QCOMPARE(filesInFolder(), QStringList());
    }

    // An expired token is renewed once, with the client's shared refresh, and the file asked
    // for once more.
    void expiredTokenExportsAfterOneRefresh()
    {
        // Counts the refreshes the client starts while the export runs.
        QSignalSpy refreshes(client.api.get(), &ApiClient::tokenRefreshStarted);
        sandbox.expireTokens();
        const DownloadResult result =
            test::await(downloads()->downloadAuthorizedFile(exportPath(), "renewed", "xlsx"));
        QVERIFY2(result.ok(), qPrintable(result.error ? result.error->message : QString()));
        QCOMPARE(refreshes.size(), 1);
        // Two export requests: the one refused with the expired token and the one repeated after
        // the refresh.
        QCOMPARE(sandbox.requests("/events/" + uuid + "/participants/export").size(), 2);
        // 1000 participants plus the header row.
        QCOMPARE(rowsIn(zipPart(result.savedPath, "xl/worksheets/sheet1.xml")), 1001);
    }

    // When the refresh cannot help, the 401 is the answer: one refresh, no loop, no file.
    void refusedRefreshFailsTheExport()
    {
        QSignalSpy refreshes(client.api.get(), &ApiClient::tokenRefreshStarted);
        sandbox.expireTokens();
        // Count -1 makes the refresh endpoint answer 401 to every request.
        sandbox.addFault({{"path", "/auth/refresh"}, {"kind", "status"}, {"status", 401}, {"count", -1}});
        const DownloadResult result =
            test::await(downloads()->downloadAuthorizedFile(exportPath(), "refused", "xlsx"));
        QVERIFY(!result.ok());
        // The error text carries the status of the refused export.
        QCOMPARE(result.error->message, QStringLiteral("Download failed (401)"));
        QCOMPARE(refreshes.size(), 1);
        // Only one export request, so the failed refresh is not followed by another try.
        QCOMPARE(sandbox.requests("/events/" + uuid + "/participants/export").size(), 1);
        QCOMPARE(filesInFolder(), QStringList());
    }

    void neverOverAnEarlierExport()
    {
        // An earlier export with the same name; its bytes must survive both downloads.
        QFile earlier(folder.filePath("guests.xlsx"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
        earlier.close();
        const DownloadResult first =
            test::await(downloads()->downloadAuthorizedFile(exportPath(), "guests", "xlsx"));
        const DownloadResult second =
            test::await(downloads()->downloadAuthorizedFile(exportPath(), "guests", "xlsx"));
        QVERIFY(first.ok() && second.ok());
        // The existing guests.xlsx makes the first download take " (1)"; the second finds both
        // names taken and takes " (2)".
        QCOMPARE(QFileInfo(first.savedPath).fileName(), QStringLiteral("guests (1).xlsx"));
        QCOMPARE(QFileInfo(second.savedPath).fileName(), QStringLiteral("guests (2).xlsx"));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier export"));
        QCOMPARE(filesInFolder(), QStringList({"guests (1).xlsx", "guests (2).xlsx", "guests.xlsx"}));
    }
};

QTEST_GUILESS_MAIN(TestParticipantsExport)
#include "tst_participantsexport.moc"
