#pragma once

#include "AppContext.h"
#include "storage/CredentialBackend.h"
#include "support/Sandbox.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace tivora::test {

// The client as a person uses it: the real window offscreen against the sandbox, with one
// credential store and one data folder that outlive each run, like a machine's.
class ClientWindowTest : public QObject {
    Q_OBJECT

protected:
    Sandbox sandbox;
    QTemporaryDir dataDir;
    MemoryCredentialBackend credentials;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    // Starts the sandbox; call from initTestCase.
    bool startSandbox();
    // `beforeStart` sees the services before the session is restored.
    void launch(const std::optional<QString> &desktopAuthUrl = std::nullopt,
                const std::function<void(AppContext *)> &beforeStart = {});
    void quit();
    // Each screen test: the sandbox without faults or logged requests, the client at 1280 x 840 ...
    void startFresh();
    // ... and back to a guest in English, the client closed.
    void signOutAndQuit();
    void resize(int width, int height);

    // A visible item of the window by its object name (the visual tree: screens made by
    // the stack's Repeater have no QObject parent there).
    QQuickItem *find(const QString &name) const;
    // Every visible item of that name, in the visual tree's order.
    QList<QQuickItem *> findAll(const QString &name) const;
    // The same below one item; none without the item.
    static QList<QQuickItem *> findAllIn(QQuickItem *root, const QString &name);
    // Typed key by key into the focused field, over what it held.
    void type(const QString &input, const QString &text);
    // Pressing a disabled control does nothing.
    void press(const QString &name);
    // Everything the client sent has been answered, so the sandbox's log holds it.
    void waitForRequestsToLand();
    QString errorOf(const QString &input) const;
    QStringList toastTitles() const;
    void signInAs(const QString &email);
    // Saved under screens/ in the build folder for people to look at.
    void snapshot(const QString &name);
};

} // namespace tivora::test
