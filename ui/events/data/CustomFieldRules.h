#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tivora {

// A checkout question as the editor holds it: the options as typed, one text.
struct CustomFieldForm {
    QString label;
    QString type = QStringLiteral("short_text");
    bool required = false;
    QString options;
    bool active = true;
};

namespace customField {

inline constexpr int MaxLabelLength = 100;
inline constexpr int MaxRequired = 2;
inline constexpr int MinOptions = 2;

// The four answer types, in the order the editor offers them.
QStringList types();
bool isChoice(const QString &type);
// Split at every line break and every ";", each part trimmed, empty parts dropped.
QStringList splitOptions(const QString &text);

// The form of an existing question: its values, options joined by line breaks.
CustomFieldForm formFor(const QJsonObject &field);
// The body of a create or update; options are null for the text types.
QJsonObject payload(const CustomFieldForm &form);

enum class Problem { None, LabelRequired, OptionsRequired, RequiredLimit };
// Checked in this order before anything is sent. `fields` is the loaded list; `editedId` is the
// question being saved, null for a new one. Inactive required questions count too.
Problem check(const CustomFieldForm &form, const QJsonArray &fields, const QJsonValue &editedId);
// The translation key of a problem's toast.
QString problemKey(Problem problem);

} // namespace customField
} // namespace tivora
