#pragma once

#include "api/ApiError.h"

#include <QFuture>
#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// A field's first failed rule: a translation key (with a count) or the service's own text.
struct FieldError {
    QString key;
    int count = -1;
    QString literal;

    bool isEmpty() const { return key.isEmpty() && literal.isEmpty(); }
    QString text(const AppContext *context) const;
};

// What the three sign-in area forms share: validation on submit, a busy flag while the
// request runs, texts that follow the language, failures as field text and toast.
class SignInForm : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY valuesChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SignInForm(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString emailError() const { return m_emailError.text(m_context); }
    bool busy() const { return m_busy; }

    Q_INVOKABLE void submit();

    static FieldError emailRule(const QString &email);

signals:
    void valuesChanged();
    void errorsChanged();
    void busyChanged();
    void succeeded();

protected:
    // Checks every field; true when the form may be sent.
    virtual bool validate() = 0;
    virtual QFuture<ApiResult> send() = 0;
    virtual void onSuccess(const QJsonValue &payload) = 0;
    virtual void onFailure(const std::optional<ApiError> &error) = 0;

    void setEmailError(const FieldError &error);
    AppContext *m_context;

private:
    void setBusy(bool busy);

    QString m_email;
    FieldError m_emailError;
    bool m_busy = false;
};

// Sign-in with e-mail and password.
class LoginForm : public tivora::SignInForm {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY valuesChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)

public:
    explicit LoginForm(QObject *parent = nullptr)
        : SignInForm(parent)
    {}

    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString passwordError() const { return m_passwordError.text(m_context); }

protected:
    bool validate() override;
    QFuture<ApiResult> send() override;
    void onSuccess(const QJsonValue &payload) override;
    void onFailure(const std::optional<ApiError> &error) override;

    QString m_password;
    FieldError m_passwordError;
};

// Registration: name, e-mail, a password of at least 8 characters.
class RegisterForm : public tivora::LoginForm {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY valuesChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)

public:
    static constexpr int MinPasswordLength = 8;

    explicit RegisterForm(QObject *parent = nullptr)
        : LoginForm(parent)
    {}

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString nameError() const { return m_nameError.text(m_context); }

protected:
    bool validate() override;
    QFuture<ApiResult> send() override;
    void onFailure(const std::optional<ApiError> &error) override;

private:
    QString m_name;
    FieldError m_nameError;
};

// The request of a password-reset link.
class ForgotPasswordForm : public tivora::SignInForm {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ForgotPasswordForm(QObject *parent = nullptr)
        : SignInForm(parent)
    {}

protected:
    bool validate() override;
    QFuture<ApiResult> send() override;
    void onSuccess(const QJsonValue &payload) override;
    void onFailure(const std::optional<ApiError> &error) override;
};

} // namespace tivora
