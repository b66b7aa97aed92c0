/*
 * Holds the caller's option maps as given, parses them into Option records, and shows as rows only
 * the options that match the search text. m_rows holds indices into m_options, so filtering never
 * copies options. A search change rebuilds the rows through a model reset. A change to the
 * selection, to multiple or to maximum keeps the rows and re-announces only the chosen and
 * selectable roles. toggle is the one path that edits the selection from inside the model, and it
 * checks disabled options and the maximum before adding.
 */
#include "PickerModel.h"

PickerModel::PickerModel(QObject *parent)
    : QAbstractListModel(parent)
{}

// There is no equality check here, so every assignment rebuilds the rows and emits optionsChanged.
// The selection is left as it is, so values that are no longer among the options stay selected.
void PickerModel::setOptions(const QVariantList &options)
{
    m_sourceOptions = options;
    m_options.clear();
    m_options.reserve(options.size());
    for (const QVariant &entry : options) {
        const QVariantMap map = entry.toMap();
        // A missing key gives a null value, empty strings and a disabled flag of false.
        m_options.append({.value = map.value(QStringLiteral("value")),
                          .label = map.value(QStringLiteral("label")).toString(),
                          .hint = map.value(QStringLiteral("hint")).toString(),
                          .group = map.value(QStringLiteral("group")).toString(),
                          .disabled = map.value(QStringLiteral("disabled")).toBool()});
    }
    refilter();
    emit optionsChanged();
}

void PickerModel::setMultiple(bool multiple)
{
    if (multiple == m_multiple)
        return;
    m_multiple = multiple;
    selectionTouched();
    emit multipleChanged();
}

void PickerModel::setMaximum(int maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    selectionTouched();
    emit maximumChanged();
}

void PickerModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    refilter();
    emit searchTextChanged();
}

void PickerModel::setSelection(const QVariantList &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    selectionTouched();
    emit selectionChanged();
}

// Only multiple mode has a limit, and a maximum of 0 or below means none. For example, a maximum
// of 3 with 3 values selected gives true.
bool PickerModel::atMaximum() const
{
    return m_multiple && m_maximum > 0 && m_selection.size() >= m_maximum;
}

int PickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A shown row maps to its option through m_rows. If the search leaves options 2 and 5, m_rows
    // is {2, 5}, so row 1 reads m_options[5].
    const Option &option = m_options.at(m_rows.at(index.row()));
    switch (role) {
    case ValueRole:
        return option.value;
    case Qt::DisplayRole:
    case LabelRole:
        return option.label;
    case HintRole:
        return option.hint;
    case GroupRole:
        return option.group;
    case GroupStartRole:
        // A group's title is drawn where the group changes along the shown list.
        return !option.group.isEmpty() &&
               (index.row() == 0 || m_options.at(m_rows.at(index.row() - 1)).group != option.group);
    case ChosenRole:
        return isChosen(option);
    case SelectableRole:
        return isSelectable(option);
    default:
        return {};
    }
}

QHash<int, QByteArray> PickerModel::roleNames() const
{
    return {{ValueRole, "value"},          {LabelRole, "label"},           {HintRole, "hint"},
            {GroupRole, "group"},          {GroupStartRole, "groupStart"}, {ChosenRole, "chosen"},
            {SelectableRole, "selectable"}};
}

QVariant PickerModel::valueAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_options.at(m_rows.at(row)).value;
}

bool PickerModel::toggle(int row)
{
    if (!m_multiple || row < 0 || row >= m_rows.size())
        return false;
    const Option &option = m_options.at(m_rows.at(row));
    // Removing skips the selectable check, so an option that is already chosen can be unchosen
    // even when it is disabled or the maximum is reached. removeAll drops every copy of the value.
    if (isChosen(option)) {
        m_selection.removeAll(option.value);
    } else {
        if (!isSelectable(option))
            return false;
        m_selection.append(option.value);
    }
    selectionTouched();
    emit selectionChanged();
    return true;
}

bool PickerModel::isChosen(const Option &option) const
{
    return m_selection.contains(option.value);
}

bool PickerModel::isSelectable(const Option &option) const
{
    if (option.disabled)
        return false;
    // At the maximum, only options already chosen stay selectable, so that they can still be
    // unchosen.
    return !atMaximum() || isChosen(option);
}

void PickerModel::refilter()
{
    // The needle is trimmed, so a search of only spaces shows every option. Otherwise an option
    // matches on its label or its hint, ignoring case.
    const QString needle = m_searchText.trimmed();
    const qsizetype before = m_rows.size();
    beginResetModel();
    m_rows.clear();
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        const Option &option = m_options.at(i);
        if (needle.isEmpty() || option.label.contains(needle, Qt::CaseInsensitive) ||
            option.hint.contains(needle, Qt::CaseInsensitive))
            m_rows.append(i);
    }
    endResetModel();
    // countChanged fires only when the number of rows differs, even though the model is reset
    // either way.
    if (before != m_rows.size())
        emit countChanged();
}

void PickerModel::selectionTouched()
{
    // One selection edit can flip atMaximum and so change the selectable flag of every row, which
    // is why the whole range is flagged. With no rows, index(0) would be invalid, so nothing is
    // emitted.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {ChosenRole, SelectableRole});
}
