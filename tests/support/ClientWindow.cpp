/*
 * Runs the whole client in a real window for UI tests. launch builds an AppContext on the
 * sandbox's URLs and a data folder that outlives each run, loads the main QML and waits for the
 * window to be exposed; quit tears it down. Tests reach items by object name through a depth-first
 * walk of the visual tree that skips hidden branches. They type key by key into the editor inside
 * a field, press controls by emitting their clicked signal, and read errors, toasts and the
 * sandbox log. startFresh and signOutAndQuit bracket each test, so the next launch on the same
 * credential store and data folder starts as a guest in English.
 */
#include "ClientWindow.h"

#include "api/ApiClient.h"
#include "app/CoreServices.h"
#include "i18n/LocaleService.h"
#include "session/AuthStore.h"
#include "shell/Toasts.h"
#include "support/Await.h"

#include <QDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Every window test runs the whole client: its QML modules are linked in once, here.
Q_IMPORT_QML_PLUGIN(Tivora_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tivora_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Tivora_EventsPlugin)
Q_IMPORT_QML_PLUGIN(Tivora_SalesPlugin)
Q_IMPORT_QML_PLUGIN(Tivora_ScannerPlugin)

namespace tivora::test {

namespace {

// Pre-order, depth-first: an item is checked before its children, so the first match in that order
// wins.
QQuickItem *findVisible(QQuickItem *item, const QString &name)
{
    // A hidden item prunes its whole subtree, so nothing inside a closed screen or popup content
    // is ever returned.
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

// Same walk and pruning as findVisible, but it keeps every match, appended in pre-order.
void collectVisible(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectVisible(child, name, found);
}

// The item that takes the keys of a named input: the field itself or the text editor inside it.
QQuickItem *textEditorIn(QQuickItem *item)
{
    // Checked before the children, so a field that is itself a TextInput or TextEdit is returned
    // as is; otherwise the first editor found depth-first is used.
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *editor = textEditorIn(child))
            return editor;
    }
    return nullptr;
}

// A key that means nothing to shortcuts, so only the text reaches the editor; line breaks
// are Return, as typed.
Qt::Key keyFor(QChar character)
{
    // For example, "a\nb" is sent as Key_unknown with text "a", then Key_Return, then Key_unknown
    // with text "b".
    return character == u'\n' ? Qt::Key_Return : Qt::Key_unknown;
}

} // namespace

bool ClientWindowTest::startSandbox()
{
    return sandbox.start();
}

// Both QVERIFYs return from this void method on failure, so a caller sees a failed test rather
// than a null window.
void ClientWindowTest::launch(const std::optional<QString> &desktopAuthUrl,
                              const std::function<void(AppContext *)> &beforeStart)
{
    Env env = Env::fromBuild();
    env.apiBaseUrl = sandbox.apiBaseUrl();
    env.dataDir = dataDir.path();
    // Maps draw the sandbox's tiles, never the public server's.
    env.mapTileTemplate = sandbox.rootUrl() + "/tiles/{z}/{x}/{y}.png";
    env.desktopAuthUrl = desktopAuthUrl;
    // The backend wraps the fixture's own credentials member, so stored tokens survive quit and
    // the next launch, unlike the context.
    context = std::make_unique<AppContext>(env, std::make_unique<SharedCredentialBackend>(&credentials));
    // Runs before context->start, so a test can seed or swap services before the session is
    // restored and the QML reads them.
    if (beforeStart)
        beforeStart(context.get());
    engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath("qrc:/qt/qml");
    context->start(engine.get());
    engine->load(QUrl("qrc:/qt/qml/Tivora/Core/Main.qml"));
    QVERIFY(!engine->rootObjects().isEmpty());
    // A null result when the root is not a QQuickWindow makes the exposure check below fail.
    window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void ClientWindowTest::quit()
{
    // The engine goes first, so the window and its QML are destroyed while the services that
    // context->start handed it still exist.
    engine.reset();
    context.reset();
    window = nullptr;
}

void ClientWindowTest::resize(int width, int height)
{
    window->resize(width, height);
    // Waits for the window to report the new width, since the resize is not always applied at
    // once.
    QTRY_COMPARE(window->width(), width);
}

QQuickItem *ClientWindowTest::find(const QString &name) const
{
    return findVisible(window->contentItem(), name);
}

QList<QQuickItem *> ClientWindowTest::findAll(const QString &name) const
{
    return findAllIn(window->contentItem(), name);
}

QList<QQuickItem *> ClientWindowTest::findAllIn(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root)
        collectVisible(root, name, found);
    return found;
}

void ClientWindowTest::type(const QString &input, const QString &text)
{
    QQuickItem *field = find(input);
    QVERIFY2(field, qPrintable(input));
    QQuickItem *editor = textEditorIn(field);
    QVERIFY2(editor, qPrintable(input + " has no text editor"));
    QVERIFY2(editor->isEnabled() && !editor->property("readOnly").toBool(),
             qPrintable(input + " does not take typing"));
    // As a person does: focus the field, select what is there and type over it, so the
    // field's validator and length limit see every key.
    editor->forceActiveFocus(Qt::MouseFocusReason);
    QVERIFY2(editor->hasActiveFocus(), qPrintable(input + " did not take the focus"));
    // selectAll on the editor means the first key replaces the old text, so an existing value
    // never mixes with the new one.
    QMetaObject::invokeMethod(editor, "selectAll");
    if (text.isEmpty())
        QTest::keyClick(window, Qt::Key_Backspace);
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, window, keyFor(character), QString(character), Qt::NoModifier);
}

void ClientWindowTest::press(const QString &name)
{
    QQuickItem *item = find(name);
    QVERIFY2(item, qPrintable(name));
    // A disabled control does nothing when pressed.
    if (item->isEnabled())
        QMetaObject::invokeMethod(item, "clicked");
}

void ClientWindowTest::waitForRequestsToLand()
{
    // Polls the transport's in-flight count until it reaches zero, or fails after QTRY's default
    // timeout.
    QTRY_COMPARE(context->core()->api()->transport()->inFlight(), 0);
}

QString ClientWindowTest::errorOf(const QString &input) const
{
    QQuickItem *field = find(input);
    // The sentinel text makes a comparison fail visibly when the field is not shown, instead of
    // matching an empty error.
    return field ? field->property("error").toString() : QStringLiteral("<no field>");
}

QStringList ClientWindowTest::toastTitles() const
{
    QStringList titles;
    Toasts *toasts = context->toasts();
    // Titles come out in the toast model's row order.
    for (int row = 0; row < toasts->rowCount(); ++row)
        titles.append(toasts->data(toasts->index(row), Toasts::TitleRole).toString());
    return titles;
}

void ClientWindowTest::signInAs(const QString &email)
{
    // Waits first, since the login screen appears only after launch has settled the session.
    QTRY_VERIFY(find("loginScreen"));
    type("emailInput", email);
    type("passwordInput", "demo12345");
    press("submitButton");
    QTRY_VERIFY(find("tabsScreen"));
}

void ClientWindowTest::startFresh()
{
    // Faults and the log are cleared before launch, so the requests made while starting are logged
    // for this test alone.
    sandbox.clearFaults();
    sandbox.clearRequests();
    launch();
    resize(1280, 840);
}

void ClientWindowTest::signOutAndQuit()
{
    // The session and the locale are reset before closing, so the next launch on the shared
    // credential store and data folder starts signed out and in English.
    test::await(context->session()->clear());
    test::await(context->i18n()->changeLocale("en"));
    quit();
}

void ClientWindowTest::snapshot(const QString &name)
{
    // The short wait lets pending rendering reach the window before it is grabbed; screens/ is
    // relative to the working directory.
    QTest::qWait(100);
    QDir().mkpath("screens");
    window->grabWindow().save("screens/" + name + ".png");
}

} // namespace tivora::test
