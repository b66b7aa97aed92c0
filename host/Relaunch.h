#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tivora {

class SingleInstance;

// Restarts the client: the new process is started first, and this one ends only once it
// runs. The single-instance claim is given up before, or the new process would hand over
// to this one and end; it is taken back when the new process cannot start.
class Relaunch {
public:
    using Quit = std::function<void()>;

    Relaunch(SingleInstance *instance, QString program, QStringList arguments, Quit quit);

    // Empty when the new process started and this one is ending; otherwise why not, and
    // this one goes on as before.
    QString run();

private:
    SingleInstance *m_instance;
    QString m_program;
    QStringList m_arguments;
    Quit m_quit;
};

} // namespace tivora
