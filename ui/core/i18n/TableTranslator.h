#pragma once

#include <QTranslator>
#include <QVariantMap>
#include <functional>

namespace tivora {

class LocaleService;

// Answers qsTrId() from our tables: the id is the key, and qsTrId(id, n) counts with n.
// Other contexts (Qt's own strings, qsTr) get no answer and stay as they are.
class TableTranslator : public QTranslator {
    Q_OBJECT
public:
    using Lookup = std::function<QString(const QString &key, const QVariantMap &values)>;

    explicit TableTranslator(Lookup lookup, QObject *parent = nullptr);
    // Texts of the service's current language.
    explicit TableTranslator(const LocaleService *service, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    Lookup m_lookup;
};

} // namespace tivora
