#include "ClientWindow.h"

#include "i18n/LocaleService.h"
#include "session/AuthStore.h"
#include "shell/Toasts.h"
#include "support/Await.h"

#include <QDir>
#include <QTest>

namespace tivora::test {

namespace {

QQuickItem *findVisible(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findVisible(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

bool ClientWindowTest::startSandbox()
{
    return sandbox.start();
}

void ClientWindowTest::launch(const std::optional<QString> &desktopAuthUrl,
                              const std::function<void(AppContext *)> &beforeStart)
{
    Env env = Env::fromBuild();
    env.apiBaseUrl = sandbox.apiBaseUrl();
    env.dataDir = dataDir.path();
    env.desktopAuthUrl = desktopAuthUrl;
    context = std::make_unique<AppContext>(env, std::make_unique<SharedCredentialBackend>(&credentials));
    if (beforeStart)
        beforeStart(context.get());
    engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath("qrc:/qt/qml");
    context->start(engine.get());
    engine->load(QUrl("qrc:/qt/qml/Tivora/Core/Main.qml"));
    QVERIFY(!engine->rootObjects().isEmpty());
    window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void ClientWindowTest::quit()
{
    engine.reset();
    context.reset();
    window = nullptr;
}

void ClientWindowTest::resize(int width, int height)
{
    window->resize(width, height);
    QTRY_COMPARE(window->width(), width);
}

QQuickItem *ClientWindowTest::find(const QString &name) const
{
    return findVisible(window->contentItem(), name);
}

void ClientWindowTest::type(const QString &input, const QString &text)
{
    QQuickItem *field = find(input);
    QVERIFY2(field, qPrintable(input));
    field->setProperty("text", text);
}

void ClientWindowTest::press(const QString &name)
{
    QQuickItem *item = find(name);
    QVERIFY2(item, qPrintable(name));
    QMetaObject::invokeMethod(item, "clicked");
}

QString ClientWindowTest::errorOf(const QString &input) const
{
    QQuickItem *field = find(input);
    return field ? field->property("error").toString() : QStringLiteral("<no field>");
}

QStringList ClientWindowTest::toastTitles() const
{
    QStringList titles;
    Toasts *toasts = context->toasts();
    for (int row = 0; row < toasts->rowCount(); ++row)
        titles.append(toasts->data(toasts->index(row), Toasts::TitleRole).toString());
    return titles;
}

void ClientWindowTest::signInAs(const QString &email)
{
    QTRY_VERIFY(find("loginScreen"));
    type("emailInput", email);
    type("passwordInput", "demo12345");
    press("submitButton");
    QTRY_VERIFY(find("tabsScreen"));
}

void ClientWindowTest::startFresh()
{
    sandbox.clearFaults();
    sandbox.clearRequests();
    launch();
    resize(1280, 840);
}

void ClientWindowTest::signOutAndQuit()
{
    test::await(context->session()->clear());
    test::await(context->i18n()->changeLocale("en"));
    quit();
}

void ClientWindowTest::snapshot(const QString &name)
{
    QTest::qWait(100);
    QDir().mkpath("screens");
    window->grabWindow().save("screens/" + name + ".png");
}

} // namespace tivora::test
