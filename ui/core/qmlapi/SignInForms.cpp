/*
 * Backs the sign-in screens' forms. SignInForm::submit validates, marks the form busy, sends the
 * subclass's request as a mutation and hands the result to onSuccess or onFailure. The login,
 * register and forgot-password forms fill in those steps. Field errors hold a translation key with
 * an optional count, or a literal text, and become text only when read, so that they follow a
 * language change.
 */
#include "SignInForms.h"

#include "AppContext.h"
#include "query/QueryClient.h"
#include "session/AuthApi.h"
#include "session/AuthStore.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace tivora {

QString FieldError::text(const AppContext *context) const
{
    // A literal, such as the service's failure message, wins over any key.
    if (!literal.isEmpty())
        return literal;
    if (key.isEmpty() || !context)
        return {};
    // A non-negative count fills the count placeholder, as for the minimum password length.
    return count >= 0 ? context->t(key, {{QStringLiteral("count"), count}}) : context->t(key);
}

SignInForm::SignInForm(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // Messages are kept as keys so that they follow a language change at once.
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &SignInForm::errorsChanged);
}

void SignInForm::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    m_email = email;
    emit valuesChanged();
}

void SignInForm::setEmailError(const FieldError &error)
{
    m_emailError = error;
    emit errorsChanged();
}

void SignInForm::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

FieldError SignInForm::emailRule(const QString &email)
{
    static const QRegularExpression address(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString trimmed = email.trimmed();
    // Leading and trailing spaces do not count, so a blank entry is reported as required rather
    // than invalid.
    if (trimmed.isEmpty())
        return {QStringLiteral("auth.errors.emailRequired")};
    if (!address.match(trimmed).hasMatch())
        return {QStringLiteral("auth.errors.emailInvalid")};
    return {};
}

void SignInForm::submit()
{
    // Validation runs before busy is set; a form that fails it sends nothing and stays editable.
    if (m_busy || !m_context || !validate())
        return;
    setBusy(true);
    thenAlive(send(), this, [this](const ApiResult &result) {
        // busy is cleared before the handlers run, on success and on failure alike.
        setBusy(false);
        if (result.ok()) {
            onSuccess(result.value);
            // succeeded follows onSuccess, so for the forgot-password form it comes after the
            // router went back.
            emit succeeded();
        } else {
            onFailure(result.error);
        }
    });
}

void LoginForm::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    emit valuesChanged();
}

bool LoginForm::validate()
{
    setEmailError(emailRule(email()));
    m_passwordError =
        m_password.isEmpty() ? FieldError{QStringLiteral("auth.errors.passwordRequired")} : FieldError{};
    emit errorsChanged();
    return emailError().isEmpty() && m_passwordError.isEmpty();
}

QFuture<ApiResult> LoginForm::send()
{
    MutationOptions login;
    // The email is sent trimmed and the password exactly as typed.
    login.request = [api = AuthApi(m_context->core()->api()), email = email().trimmed(),
                     password = m_password](const QJsonValue &) { return api.login(email, password); };
    return m_context->core()->queries()->mutate(login);
}

void LoginForm::onSuccess(const QJsonValue &payload)
{
    // The session start is not waited for; submit has already cleared busy.
    m_context->startSession(payload.toObject());
}

void LoginForm::onFailure(const std::optional<ApiError> &error)
{
    // Fixed English fallback texts, as the service's own messages are.
    const QString message = apiErrorMessage(error, QStringLiteral("Login failed"));
    // The failure text, whether from the service or the fallback, is shown under the password
    // field and as a toast.
    m_passwordError = {.literal = message};
    emit errorsChanged();
    m_context->toasts()->error(message);
}

void RegisterForm::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit valuesChanged();
}

bool RegisterForm::validate()
{
    m_nameError =
        m_name.trimmed().isEmpty() ? FieldError{QStringLiteral("auth.errors.nameRequired")} : FieldError{};
    setEmailError(emailRule(email()));
    // Only the length is checked against MinPasswordLength, and that value also fills the
    // message's count.
    m_passwordError = m_password.size() < MinPasswordLength
                          ? FieldError{QStringLiteral("auth.errors.passwordMin"), MinPasswordLength}
                          : FieldError{};
    emit errorsChanged();
    return m_nameError.isEmpty() && emailError().isEmpty() && m_passwordError.isEmpty();
}

QFuture<ApiResult> RegisterForm::send()
{
    MutationOptions registration;
    registration.request = [api = AuthApi(m_context->core()->api()), name = m_name.trimmed(),
                            email = email().trimmed(), password = m_password](const QJsonValue &) {
        return api.registerAccount(name, email, password);
    };
    return m_context->core()->queries()->mutate(registration);
}

void RegisterForm::onFailure(const std::optional<ApiError> &error)
{
    const QString message = apiErrorMessage(error, QStringLiteral("Register failed"));
    m_passwordError = {.literal = message};
    emit errorsChanged();
    m_context->toasts()->error(message);
}

bool ForgotPasswordForm::validate()
{
    setEmailError(emailRule(email()));
    // setEmailError already emits errorsChanged for the only field this form checks.
    return emailError().isEmpty();
}

QFuture<ApiResult> ForgotPasswordForm::send()
{
    MutationOptions forgot;
    forgot.request = [api = AuthApi(m_context->core()->api()),
                      email = email().trimmed()](const QJsonValue &) { return api.forgotPassword(email); };
    return m_context->core()->queries()->mutate(forgot);
}

void ForgotPasswordForm::onSuccess(const QJsonValue &)
{
    m_context->toasts()->success(m_context->t(QStringLiteral("auth.forgot.successTitle")),
                                 m_context->t(QStringLiteral("auth.forgot.successBody")));
    // On success the form closes itself by going back.
    m_context->router()->back();
}

void ForgotPasswordForm::onFailure(const std::optional<ApiError> &error)
{
    // Unlike the other forms, this fallback is translated and no field error is set.
    m_context->toasts()->error(apiErrorMessage(error, m_context->t(QStringLiteral("auth.errors.network"))));
}

} // namespace tivora
