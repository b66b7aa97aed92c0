/*
 * Serves a desktop update feed and the package files it points to, and lets tests shape those
 * downloads. check reads release.json from the folder and answers 204 unless its version is newer
 * than the client's, else JSON with a local download URL and, if present, a .minisig signature.
 * download serves only plain files directly in that folder, streamed through FlippedFileBody with
 * the settings held in m_controls. The control routes replace or reset m_controls, which download
 * reads when each response is made, so a change applies to later downloads.
 */
#include "updates/UpdateRoutes.h"

#include "api/ApiPaths.h"
#include "api/Envelope.h"
#include "api/Validator.h"
#include "http/BodySource.h"
#include "http/Router.h"
#include "updates/SemanticVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>
#include <cstdio>

namespace {

const QString kDefaultPlatformKey = QStringLiteral("linux-x86_64-portable");
// 2^40 bytes is the largest stall, cut or flip offset the control route accepts.
constexpr qint64 kMaxOffset = qint64(1) << 40;

// The file of the package with one byte inverted on its way out.
class FlippedFileBody : public FileBody {
public:
    FlippedFileBody(const QString &path, qint64 flipByte)
        : FileBody(path)
        , m_flipByte(flipByte)
    {}

    std::optional<QByteArray> read(qint64 maxBytes) override
    {
        // The read position before the read is the offset of the chunk's first byte: with start
        // 4096, 1024 bytes read and flip byte 5000, index 904 is inverted.
        const qint64 start = position();
        std::optional<QByteArray> bytes = FileBody::read(maxBytes);
        // A negative flip byte is below every start, so it never flips anything.
        if (bytes && m_flipByte >= start && m_flipByte < start + bytes->size()) {
            char &byte = (*bytes)[m_flipByte - start];
            byte = char(~byte);
        }
        return bytes;
    }

private:
    qint64 m_flipByte;
};

bool isPlainFileName(const QString &name)
{
    // Refusing dot names, slashes, backslashes and NUL keeps a name from reaching outside the
    // folder when it is joined to it.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

HttpResponse misconfigured(const QString &problem)
{
    // The problem goes both to stderr and into a 500 answer, so a broken release.json shows up in
    // tests and logs.
    std::fprintf(stderr, "updates: %s\n", qPrintable(problem));
    return Envelope::fail(500, problem);
}

HttpResponse noUpdate()
{
    HttpResponse response;
    response.status = 204;
    return response;
}

HttpResponse heartbeat(const HttpRequest &request)
{
    Validator input(request);
    input.text(QStringLiteral("version"));
    input.optionalText(QStringLiteral("install_id"));
    input.optionalText(QStringLiteral("target"));
    if (!input.passes()) {
        return input.failure();
    }
    return Envelope::ok(QJsonObject{});
}

HttpResponse redirect(const HttpRequest &request)
{
    // StrictMode rejects malformed text instead of repairing it; the target must then have a host
    // and an http or https scheme.
    const QUrl target(request.queryValue(u"to"), QUrl::StrictMode);
    const QString scheme = target.scheme();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        return Envelope::fail(422, QStringLiteral("to must be an http or https address."));
    }
    // A 302 with an empty envelope body, the target given in Location.
    HttpResponse response = Envelope::ok(QJsonObject{}, 302);
    response.headers.append({"Location", target.toEncoded()});
    return response;
}

} // namespace

QJsonObject DownloadControls::toJson() const
{
    // Negative offsets mean off and are shown as null.
    const auto offset = [](qint64 value) { return value < 0 ? QJsonValue() : QJsonValue(value); };
    return {{QStringLiteral("content_length"), delivery.announceLength},
            {QStringLiteral("stall_after"), offset(delivery.stallAfter)},
            {QStringLiteral("cut_after"), offset(delivery.cutAfter)},
            {QStringLiteral("flip_byte"), offset(flipByte)}};
}

UpdateRoutes::UpdateRoutes(QString folder, std::function<quint16()> port)
    : m_folder(std::move(folder))
    , m_port(std::move(port))
{}

void UpdateRoutes::addApiRoutes(Router &api) const
{
    api.add(QStringLiteral("GET"), QStringLiteral("/mobile/desktop/update/{target}/{arch}/{current_version}"),
            [this](const HttpRequest &request) { return check(request); });
    api.add(QStringLiteral("POST"), QStringLiteral("/mobile/desktop/heartbeat"), heartbeat);
}

void UpdateRoutes::addDownloadPages(Router &pages) const
{
    pages.add(QStringLiteral("GET"), kUpdatesBase + QStringLiteral("/{name}"),
              [this](const HttpRequest &request) { return download(request); });
}

void UpdateRoutes::addControlRoutes(Router &control)
{
    const QString downloads = kControlBase + QStringLiteral("/updates/downloads");
    control.add(QStringLiteral("POST"), downloads,
                [this](const HttpRequest &request) { return changeControls(request); });
    control.add(QStringLiteral("DELETE"), downloads, [this](const HttpRequest &) {
        m_controls = {};
        return Envelope::ok(m_controls.toJson());
    });
    control.add(QStringLiteral("GET"), kControlBase + QStringLiteral("/updates/redirect"), redirect);
}

HttpResponse UpdateRoutes::check(const HttpRequest &request) const
{
    const std::optional<SemanticVersion> current =
        SemanticVersion::parse(request.param(QStringLiteral("current_version")));
    if (!current) {
        return Envelope::fail(422, QStringLiteral("The current version is not a semantic version."));
    }
    // No folder or no release.json means nothing to offer, answered 204 rather than as an error.
    QFile file(QDir(m_folder).filePath(QStringLiteral("release.json")));
    if (m_folder.isEmpty() || !file.exists()) {
        return noUpdate();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return misconfigured(QStringLiteral("release.json cannot be read: ") + file.errorString());
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        return misconfigured(QStringLiteral("release.json is not a JSON object: ") + error.errorString());
    }
    const QJsonObject release = document.object();
    const QString versionText = release.value(QStringLiteral("version")).toString();
    const std::optional<SemanticVersion> version = SemanticVersion::parse(versionText);
    if (!version) {
        return misconfigured(QStringLiteral("release.json needs a semantic version in \"version\"."));
    }
    const QString package = release.value(QStringLiteral("package")).toString();
    // The package name is later joined to the folder and placed in the URL, so only a plain name
    // is allowed.
    if (!isPlainFileName(package)) {
        return misconfigured(QStringLiteral("release.json needs a plain file name in \"package\"."));
    }
    // Only a strictly newer release is offered: release 1.2.0 against current 1.2.0-beta.1
    // compares as 1 and is offered; an equal version gets 204.
    if (compare(*version, *current) <= 0) {
        return noUpdate();
    }

    // The host is fixed and the port is asked for at request time; the name is percent-encoded, so
    // "App 1.2.tar.gz" becomes "App%201.2.tar.gz".
    QJsonObject entry{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1").arg(m_port()) +
                                                  kUpdatesBase + u'/' +
                                                  QString::fromLatin1(QUrl::toPercentEncoding(package))}};
    // A missing or unreadable signature file just leaves the signature out.
    QFile signature(QDir(m_folder).filePath(package + QStringLiteral(".minisig")));
    if (signature.open(QIODevice::ReadOnly)) {
        entry.insert(QStringLiteral("signature"), QString::fromUtf8(signature.readAll()));
    }
    QJsonObject answer{{QStringLiteral("version"), versionText}};
    // notes and pub_date are copied unchanged, and only when present.
    for (const QString &key : {QStringLiteral("notes"), QStringLiteral("pub_date")}) {
        if (release.contains(key)) {
            answer.insert(key, release.value(key));
        }
    }
    // top_level puts url and signature beside version; otherwise they sit under platforms, keyed
    // by platform_key or the default key.
    if (release.value(QStringLiteral("top_level")).toBool()) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            answer.insert(it.key(), it.value());
        }
    } else {
        const QString platformKey =
            release.value(QStringLiteral("platform_key")).toString(kDefaultPlatformKey);
        answer.insert(QStringLiteral("platforms"), QJsonObject{{platformKey, entry}});
    }
    return HttpResponse::json(200, answer);
}

QString UpdateRoutes::packagePath(const QString &name) const
{
    if (m_folder.isEmpty() || !isPlainFileName(name)) {
        return {};
    }
    const QFileInfo info(QDir(m_folder).filePath(name));
    // A link could lead out of the folder.
    if (!info.isFile() || info.isSymLink() ||
        info.dir().canonicalPath() != QFileInfo(m_folder).canonicalFilePath()) {
        return {};
    }
    return info.filePath();
}

HttpResponse UpdateRoutes::download(const HttpRequest &request) const
{
    const QString path = packagePath(request.param(QStringLiteral("name")));
    if (path.isEmpty()) {
        return Envelope::notFound();
    }
    // The flip byte and delivery are copied when the response is made, so later control changes do
    // not touch a download already under way.
    auto body = std::make_shared<FlippedFileBody>(path, m_controls.flipByte);
    if (!body->isOpen()) {
        return Envelope::notFound();
    }
    HttpResponse response;
    response.contentType = "application/octet-stream";
    response.stream = body;
    response.delivery = m_controls.delivery;
    return response;
}

HttpResponse UpdateRoutes::changeControls(const HttpRequest &request)
{
    Validator input(request);
    DownloadControls controls;
    // All fields are read before passes(), so one bad field leaves the previous controls fully in
    // place.
    controls.delivery.announceLength = input.boolean(QStringLiteral("content_length"), true);
    controls.delivery.stallAfter = input.integer(QStringLiteral("stall_after"), -1, 0, kMaxOffset);
    controls.delivery.cutAfter = input.integer(QStringLiteral("cut_after"), -1, 0, kMaxOffset);
    controls.flipByte = input.integer(QStringLiteral("flip_byte"), -1, 0, kMaxOffset);
    if (!input.passes()) {
        return input.failure();
    }
    // The controls are replaced as a whole, not merged with the earlier ones.
    m_controls = controls;
    return Envelope::ok(m_controls.toJson());
}
