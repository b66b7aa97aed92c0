/*
 * Plugs the locale service's tables into Qt's translator chain: translate() answers only lookups
 * without a context, using the source text as the key and n, when given, as the "count" value. The
 * service-bound constructor holds the service through a QPointer, so after the service is gone
 * every lookup answers with the empty text.
 */
#include "TableTranslator.h"

#include "LocaleService.h"

#include <QPointer>

namespace tivora {

TableTranslator::TableTranslator(Lookup lookup, QObject *parent)
    : QTranslator(parent)
    , m_lookup(std::move(lookup))
{}

TableTranslator::TableTranslator(const LocaleService *service, QObject *parent)
    : TableTranslator(
          [service = QPointer<const LocaleService>(service)](const QString &key, const QVariantMap &values) {
              return service ? service->t(key, values) : QString();
          },
          parent)
{}

QString TableTranslator::translate(const char *context, const char *sourceText, const char *, int n) const
{
    // qsTrId passes no context; anything else belongs to other translators.
    if ((context && *context) || !sourceText || !*sourceText)
        return {};
    QVariantMap values;
    if (n >= 0)
        values.insert(QStringLiteral("count"), n);
    return m_lookup(QString::fromUtf8(sourceText), values);
}

} // namespace tivora
