/*
 * Turns the entries into rows of a label and a numeric value, and takes the bar widths from
 * BarWidths::list once per rebuild. The value text is made on demand in data() from the current
 * format, currency and language. A change to one of those only re-announces the text role and
 * never rebuilds the rows.
 */
#include "BarListModel.h"

#include "BarWidths.h"
#include "i18n/Formatters.h"

#include <cmath>

void BarListModel::setEntries(const QVariantList &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    rebuild();
    emit entriesChanged();
}

void BarListModel::setValueFormat(const QString &format)
{
    if (format == m_valueFormat)
        return;
    m_valueFormat = format;
    retext();
}

void BarListModel::setCurrency(const QString &currency)
{
    if (currency == m_currency)
        return;
    m_currency = currency;
    retext();
}

void BarListModel::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    retext();
}

void BarListModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    QList<double> values;
    for (const QVariant &entry : m_entries) {
        const QVariantMap map = entry.toMap();
        bool ok = false;
        // A value that is not a number, or is infinite or NaN, counts as 0, both for its text and
        // for its bar.
        double value = map.value(QStringLiteral("value")).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            value = 0;
        m_rows << Row{map.value(QStringLiteral("label")).toString(), value};
        values << value;
    }
    m_percents.clear();
    m_faded = false;
    for (const BarWidths::Bar &bar : BarWidths::list(values)) {
        m_percents << bar.percent;
        // BarWidths::list gives every bar the same faded flag, so the last bar's flag stands for
        // all of them. With no entries it stays false.
        m_faded = bar.faded;
    }
    endResetModel();
}

void BarListModel::retext()
{
    // With no rows, index(0) would be invalid, so only textsChanged is emitted.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {ValueTextRole});
    emit textsChanged();
}

QString BarListModel::valueText(double value) const
{
    // Any format other than "money", including the default "count", goes through formatNumber.
    if (m_valueFormat == QLatin1String("money"))
        return tivora::formatMoney(value, tivora::Currency{m_currency, {}}, false, m_language);
    return tivora::formatNumber(value, true, m_language);
}

int BarListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BarListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case LabelRole:
        return row.label;
    case ValueTextRole:
        return valueText(row.value);
    case PercentRole:
        // m_percents is built from the same values in the same order as m_rows, so a row index is
        // valid in both.
        return m_percents.at(index.row());
    case FadedRole:
        return m_faded;
    default:
        return {};
    }
}

QHash<int, QByteArray> BarListModel::roleNames() const
{
    return {
        {LabelRole, "label"}, {ValueTextRole, "valueText"}, {PercentRole, "percent"}, {FadedRole, "faded"}};
}
