/*
 * Paints a sales area chart: the current series filled under its curve, an optional dashed
 * previous series, dots on the peaks, and a crosshair with markers on the active day. The geometry
 * comes from SalesChartGeometry, which is built anew from the item size and both series each time
 * it is needed and is never cached. relabel builds the axis and date labels as {text, x, y} maps
 * for QML to place. They are rebuilt when the values, dates, currency, language, weekday names or
 * size change. activeChanged fires whenever an input of the active readout may have changed.
 */
#include "SalesAreaPlot.h"

#include "i18n/Formatters.h"

#include <QDate>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// Each entry that is not a finite number becomes 0. The length is kept, so indices still line up
// with the dates.
QList<double> numbers(const QVariantList &values)
{
    QList<double> result;
    result.reserve(values.size());
    for (const QVariant &value : values) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        result << (ok && std::isfinite(number) ? number : 0.0);
    }
    return result;
}

// Date labels keep the default y of 0, since they are placed by x alone.
QVariantMap label(const QString &text, qreal x, qreal y = 0)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

constexpr qreal gridWidth = 1;
constexpr qreal curveWidth = 2;
constexpr qreal previousWidth = 1.5;
constexpr qreal peakRadius = 3;
constexpr qreal markerRadius = 4;
constexpr qreal fillOpacity = 0.22;
constexpr qreal gridOpacity = 0.06;

} // namespace

SalesAreaPlot::SalesAreaPlot(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(320, 160);
}

void SalesAreaPlot::setValues(const QVariantList &values)
{
    if (values == m_valuesIn)
        return;
    m_valuesIn = values;
    m_values = numbers(values);
    // If the new series is shorter, an active index past its end is cleared.
    if (m_activeIndex >= count())
        m_activeIndex = -1;
    relabel();
    update();
    emit valuesChanged();
    emit activeChanged();
}

void SalesAreaPlot::setPreviousValues(const QVariantList &values)
{
    if (values == m_previousIn)
        return;
    m_previousIn = values;
    m_previous = numbers(values);
    relabel();
    update();
    emit valuesChanged();
    emit activeChanged();
}

void SalesAreaPlot::setDates(const QStringList &dates)
{
    if (dates == m_dates)
        return;
    m_dates = dates;
    relabel();
    emit textsChanged();
    emit activeChanged();
}

// The previous dates appear only in the active readout, so no relabel is needed.
void SalesAreaPlot::setPreviousDates(const QStringList &dates)
{
    if (dates == m_previousDates)
        return;
    m_previousDates = dates;
    emit textsChanged();
    emit activeChanged();
}

void SalesAreaPlot::setCurrency(const QString &currency)
{
    if (currency == m_currency)
        return;
    m_currency = currency;
    relabel();
    emit textsChanged();
    emit activeChanged();
}

void SalesAreaPlot::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    relabel();
    emit textsChanged();
    emit activeChanged();
}

void SalesAreaPlot::setWeekdayNames(const QStringList &names)
{
    if (names == m_weekdayNames)
        return;
    m_weekdayNames = names;
    // The active title uses the formatter, not these names, so activeChanged is not needed here.
    relabel();
    emit textsChanged();
}

void SalesAreaPlot::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorsChanged();
}

void SalesAreaPlot::setPreviousColor(const QColor &color)
{
    if (color == m_previousColor)
        return;
    m_previousColor = color;
    update();
    emit colorsChanged();
}

void SalesAreaPlot::setActiveIndex(int index)
{
    // An index out of range clears the active day and is not clamped.
    const int bounded = index >= 0 && index < count() ? index : -1;
    if (bounded == m_activeIndex)
        return;
    m_activeIndex = bounded;
    update();
    emit activeChanged();
}

SalesChartGeometry SalesAreaPlot::chartGeometry() const
{
    return SalesChartGeometry(size(), m_values, m_previous);
}

int SalesAreaPlot::indexAt(qreal x) const
{
    return chartGeometry().indexAt(x);
}

void SalesAreaPlot::step(int days)
{
    if (count() == 0)
        return;
    // With no active day, a step forward picks the first day and a step back picks the last. With
    // day 5 of 7 active, step(3) clamps to 6.
    if (m_activeIndex < 0)
        setActiveIndex(days > 0 ? 0 : count() - 1);
    else
        setActiveIndex(std::clamp(m_activeIndex + days, 0, count() - 1));
}

qreal SalesAreaPlot::activeX() const
{
    // The active point's x, which the overlay uses to place the crosshair readout.
    return m_activeIndex < 0 ? 0 : chartGeometry().points().at(m_activeIndex).x();
}

QString SalesAreaPlot::activeTitle() const
{
    if (m_activeIndex < 0 || m_activeIndex >= m_dates.size())
        return {};
    return tivora::formatDateInTimezone(m_dates.at(m_activeIndex), {}, QStringLiteral("EEEdMMM"), m_language);
}

QString SalesAreaPlot::activeValueText() const
{
    return m_activeIndex < 0 ? QString() : money(m_values.at(m_activeIndex), false);
}

QString SalesAreaPlot::activePreviousText() const
{
    if (m_activeIndex < 0 || !previousShown())
        return {};
    // A previous period shorter than this one has no figure for its last days.
    return m_activeIndex < m_previous.size() ? money(m_previous.at(m_activeIndex), false)
                                             : QStringLiteral("—");
}

QString SalesAreaPlot::activePreviousDate() const
{
    // Empty when the previous dates do not reach the active day.
    if (m_activeIndex < 0 || !previousShown() || m_activeIndex >= m_previousDates.size())
        return {};
    return tivora::formatDateInTimezone(m_previousDates.at(m_activeIndex), {}, QStringLiteral("dMMM"),
                                        m_language);
}

QString SalesAreaPlot::money(double amount, bool compact) const
{
    return tivora::formatMoney(amount, tivora::Currency{m_currency, {}}, compact, m_language);
}

void SalesAreaPlot::relabel()
{
    const SalesChartGeometry geometry = chartGeometry();

    m_axisLabels.clear();
    // Without any sales the scale is a bare 1: naming its thirds would only read as noise.
    const bool anySales = std::any_of(m_values.cbegin(), m_values.cend(), [](double v) { return v > 0; }) ||
                          std::any_of(m_previous.cbegin(), m_previous.cend(), [](double v) { return v > 0; });
    if (anySales && !m_values.isEmpty()) {
        const QList<qreal> ys = geometry.gridLineYs();
        const QList<double> amounts = geometry.gridLineValues();
        // Thirds of a scale past a few units read as whole amounts: "€259", not "€258.67".
        const bool whole = geometry.maximum() >= SalesChartGeometry::gridLines;
        for (qsizetype line = 0; line < ys.size(); ++line) {
            const double amount = whole ? std::round(amounts.at(line)) : amounts.at(line);
            // Each axis label sits at the inner rectangle's left edge, at the height of its grid
            // line.
            m_axisLabels << label(money(amount, true), geometry.inner().left(), ys.at(line));
        }
    }

    m_dateLabels.clear();
    // labelDays picks which dates get a label, and labelCentres gives each picked label its x.
    const QList<int> days = SalesChartGeometry::labelDays(int(m_dates.size()));
    const QList<qreal> centres = geometry.labelCentres(int(days.size()));
    const bool week = m_dates.size() == SalesChartGeometry::weekDays;
    for (qsizetype k = 0; k < days.size(); ++k) {
        const QString &iso = m_dates.at(days.at(k));
        QString text;
        // For exactly a week with seven names, the name is chosen by dayOfWeek, where Monday, 1,
        // maps to index 0. An invalid date gives an empty label. Otherwise the formatter writes a
        // short weekday for a week, or the day and month for a longer range.
        if (week && m_weekdayNames.size() == SalesChartGeometry::weekDays) {
            const QDate day = QDate::fromString(iso, Qt::ISODate);
            text = day.isValid() ? m_weekdayNames.at(day.dayOfWeek() - 1) : QString();
        } else {
            text = tivora::formatDateInTimezone(iso, {}, QLatin1String(week ? "EEE" : "dMMM"), m_language);
        }
        m_dateLabels << label(text, centres.at(k));
    }
    emit labelsChanged();
}

void SalesAreaPlot::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only a change of size moves the labels and the active point; a change of position leaves
    // them.
    if (newGeometry.size() != oldGeometry.size()) {
        relabel();
        emit activeChanged();
    }
}

void SalesAreaPlot::paint(QPainter *painter)
{
    const SalesChartGeometry geometry = chartGeometry();
    const QRectF inner = geometry.inner();
    painter->setRenderHint(QPainter::Antialiasing);

    // Grid lines on whole pixels, so that a 1-pixel line stays one crisp row.
    QColor grid(Qt::black);
    grid.setAlphaF(gridOpacity);
    painter->setPen(QPen(grid, gridWidth));
    for (qreal y : geometry.gridLineYs()) {
        // For example, a y of 40.7 becomes 40.5, the centre of pixel row 40, for the 1-pixel pen.
        const qreal row = std::floor(y) + gridWidth / 2;
        painter->drawLine(QPointF(0, row), QPointF(width(), row));
    }

    // With no points, only the grid is drawn.
    if (geometry.points().isEmpty())
        return;

    // The fill fades from fillOpacity at the top of the inner rectangle to fully transparent at
    // its bottom.
    QLinearGradient fill(0, inner.top(), 0, inner.bottom());
    QColor top = m_color;
    top.setAlphaF(fillOpacity);
    QColor bottom = m_color;
    bottom.setAlphaF(0);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawPath(geometry.area());
    painter->setBrush(Qt::NoBrush);

    if (previousShown()) {
        QPen dashed(m_previousColor, previousWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
        dashed.setDashPattern({4, 3});
        painter->setPen(dashed);
        painter->drawPath(geometry.previousCurve());
    }

    // The draw order is fill, previous curve, crosshair, current curve, peaks and then markers, so
    // that the current curve lies over the crosshair and the markers lie over everything.
    const bool crosshair = m_activeIndex >= 0;
    const QPointF active = crosshair ? geometry.points().at(m_activeIndex) : QPointF();
    if (crosshair) {
        QColor line = m_previousColor;
        painter->setPen(QPen(line, 1));
        // Adding 0.5 centres the 1-pixel line on a pixel column, as is done for the grid rows.
        const qreal column = std::floor(active.x()) + 0.5;
        painter->drawLine(QPointF(column, inner.top()), QPointF(column, inner.bottom()));
    }

    painter->setPen(QPen(m_color, curveWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(geometry.curve());

    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (int peak : geometry.peaks())
        painter->drawEllipse(geometry.points().at(peak), peakRadius, peakRadius);

    if (crosshair) {
        // The white fill makes each marker read as a ring over the curves.
        painter->setBrush(Qt::white);
        // The previous marker is drawn only where the previous series reaches the active day.
        if (previousShown() && m_activeIndex < geometry.previousPoints().size()) {
            painter->setPen(QPen(m_previousColor, curveWidth));
            painter->drawEllipse(geometry.previousPoints().at(m_activeIndex), markerRadius, markerRadius);
        }
        painter->setPen(QPen(m_color, curveWidth));
        painter->drawEllipse(active, markerRadius, markerRadius);
    }
}
