#pragma once

#include <QFuture>
#include <QObject>
#include <functional>

namespace tivora {

// How many offline check-ins still wait for upload, asked before an update is downloaded
// and again before it is installed: replacing the client meanwhile could strand them. The
// scanner registers the counter; without one there are none.
class PendingCheckinsGuard : public QObject {
    Q_OBJECT
public:
    using Counter = std::function<QFuture<int>()>;
    using QObject::QObject;

    void setCounter(Counter counter) { m_counter = std::move(counter); }
    QFuture<int> count() const;

private:
    Counter m_counter;
};

} // namespace tivora
