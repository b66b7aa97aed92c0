#pragma once

#include <QString>
#include <QStringList>

namespace tivora {

// The language sent as X-Language: the interface's language when it is one of ours, else
// the system's first preferred language when it is, else English.
QString chooseRequestLanguage(const QString &interfaceLanguage, const QStringList &systemLanguages);

// The system's preferred languages, first first (e.g. "ru-RU", "en-US").
QStringList systemUiLanguages();

} // namespace tivora
