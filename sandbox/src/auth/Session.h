#pragma once

#include <QJsonObject>
#include <QString>

class Accounts;
class Tokens;
struct User;

// The token part of a sign-in answer, as /auth/refresh returns it.
QJsonObject tokenJson(const QString &token, const Tokens &tokens);
// A fresh token plus the user and their organizer: what every sign-in answers.
QJsonObject sessionJson(const User &user, const Accounts &accounts, const Tokens &tokens);
