/*
 * Restarts the program by releasing the claim, starting a detached copy, and quitting only on
 * success.
 */
#include "Relaunch.h"

#include "instance/SingleInstance.h"

#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcRelaunch, "tivora.host.relaunch", QtWarningMsg)

namespace tivora {

Relaunch::Relaunch(SingleInstance *instance, QString program, QStringList arguments, Quit quit)
    : m_instance(instance)
    , m_program(std::move(program))
    , m_arguments(std::move(arguments))
    , m_quit(std::move(quit))
{}

QString Relaunch::run()
{
    // Released first so the new process can take the claim itself.
    m_instance->release();
    if (QProcess::startDetached(m_program, m_arguments)) {
        qCDebug(lcRelaunch) << "restarted";
        // Quit only once the detached start has succeeded.
        m_quit();
        return {};
    }
    qCWarning(lcRelaunch) << "the new process did not start:" << m_program;
    // Later starts must still reach this one.
    if (!m_instance->claim() || !m_instance->listen())
        qCWarning(lcRelaunch) << "the single-instance claim could not be taken back";
    // A non-empty answer tells the caller that this process keeps running.
    return QStringLiteral("The new process did not start");
}

} // namespace tivora
