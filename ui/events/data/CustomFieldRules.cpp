/*
 * Rules of the checkout-question editor: an existing question becomes an editable form, the form
 * is checked against the loaded list, and a valid form becomes the request body. Options stay one
 * typed text and are split only when checked or sent, so the check and the body see the same
 * splitOptions result.
 */
#include "CustomFieldRules.h"

#include <QRegularExpression>

namespace tivora::customField {

namespace {

// A null or missing edited id never matches, so a new question matches no loaded one.
bool sameId(const QJsonValue &a, const QJsonValue &b)
{
    // Ids come as numbers or texts; 7 and "7" are one question.
    return !a.isNull() && !a.isUndefined() && a.toVariant().toString() == b.toVariant().toString();
}

} // namespace

QStringList types()
{
    return {QStringLiteral("short_text"), QStringLiteral("long_text"), QStringLiteral("single_choice"),
            QStringLiteral("multiple_choice")};
}

bool isChoice(const QString &type)
{
    return type == u"single_choice" || type == u"multiple_choice";
}

QStringList splitOptions(const QString &text)
{
    // "a;b\r\nc" gives a, b and c; the empty part between CR and LF is dropped.
    static const QRegularExpression separators(QStringLiteral("[\\r\\n;]"));
    QStringList options;
    for (const QString &part : text.split(separators)) {
        const QString option = part.trimmed();
        if (!option.isEmpty())
            options.append(option);
    }
    return options;
}

CustomFieldForm formFor(const QJsonObject &field)
{
    CustomFieldForm form;
    form.label = field.value(QStringLiteral("label")).toString();
    const QString type = field.value(QStringLiteral("type")).toString();
    // An unknown or missing type falls back to short_text, so the editor shows one of the offered
    // types.
    form.type = types().contains(type) ? type : QStringLiteral("short_text");
    form.required = field.value(QStringLiteral("required")).toBool();
    QStringList options;
    // Options go through QVariant, so numeric options become text; joining by line breaks lets
    // splitOptions read them back.
    for (const QJsonValue &option : field.value(QStringLiteral("options")).toArray())
        options.append(option.toVariant().toString());
    form.options = options.join(u'\n');
    // A missing is_active counts as active, like the form's default.
    form.active = field.value(QStringLiteral("is_active")).toBool(true);
    return form;
}

QJsonObject payload(const CustomFieldForm &form)
{
    return {{QStringLiteral("label"), form.label.trimmed()},
            {QStringLiteral("type"), form.type},
            {QStringLiteral("required"), form.required},
            {QStringLiteral("options"),
             isChoice(form.type) ? QJsonValue(QJsonArray::fromStringList(splitOptions(form.options)))
                                 : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("is_active"), form.active}};
}

Problem check(const CustomFieldForm &form, const QJsonArray &fields, const QJsonValue &editedId)
{
    if (form.label.trimmed().isEmpty())
        return Problem::LabelRequired;
    // The count is of non-empty parts after splitting: "a;;b" counts 2, "a; " counts 1.
    if (isChoice(form.type) && splitOptions(form.options).size() < MinOptions)
        return Problem::OptionsRequired;
    if (form.required) {
        int required = 0;
        bool wasRequired = false;
        for (const QJsonValue &value : fields) {
            const QJsonObject field = value.toObject();
            if (!field.value(QStringLiteral("required")).toBool())
                continue;
            ++required;
            wasRequired = wasRequired || sameId(editedId, field.value(QStringLiteral("id")));
        }
        // A question already required does not count against the limit: with two required,
        // re-saving one of them passes while making a third required fails.
        if (required >= MaxRequired && !wasRequired)
            return Problem::RequiredLimit;
    }
    return Problem::None;
}

QString problemKey(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::LabelRequired:
        return QStringLiteral("customFields.error.labelRequired");
    case Problem::OptionsRequired:
        return QStringLiteral("customFields.error.optionsRequired");
    case Problem::RequiredLimit:
        return QStringLiteral("customFields.error.requiredLimit");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace tivora::customField
