/*
 * Derives the texts, bar width and colour of one funnel step from five inputs. Every setter emits
 * the one signal `changed`, and each figure is recomputed when it is read.
 */
#include "FunnelStepFigures.h"

#include "BarWidths.h"
#include "i18n/Formatters.h"

#include <cmath>

namespace {

// One decimal, always shown ("0.0"), with the language's decimal separator.
double roundedToTenth(double value)
{
    const double rounded = std::round(value * 10) / 10;
    return rounded == 0 ? 0.0 : rounded; // no "-0.0"
}

QString oneDecimal(double value, const QString &language)
{
    const double rounded = roundedToTenth(value);
    QString text = tivora::formatNumber(rounded, false, language);
    // A whole number gets its decimal separator and a 0 added. The separator is taken from the
    // middle of the language's "0.5", so 3 reads "3.0", or "3,0" where a comma is used.
    if (rounded == std::trunc(rounded)) {
        const QString half = tivora::formatNumber(0.5, false, language);
        text += half.mid(1, half.size() - 2) + u'0';
    }
    return text;
}

} // namespace

void FunnelStepFigures::setStepKey(const QString &key)
{
    if (key == m_stepKey)
        return;
    m_stepKey = key;
    emit changed();
}

void FunnelStepFigures::setCount(double count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit changed();
}

void FunnelStepFigures::setLargestCount(double largest)
{
    if (largest == m_largest)
        return;
    m_largest = largest;
    emit changed();
}

void FunnelStepFigures::setDropFromPrevPct(const QVariant &drop)
{
    if (drop == m_drop)
        return;
    m_drop = drop;
    emit changed();
}

void FunnelStepFigures::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    emit changed();
}

QString FunnelStepFigures::countText() const
{
    return tivora::formatNumber(m_count, false, m_language);
}

bool FunnelStepFigures::hasDrop() const
{
    bool ok = false;
    const double value = m_drop.toDouble(&ok);
    // A null value, a string that is not a number, NaN and infinity all count as having no drop.
    return !m_drop.isNull() && ok && std::isfinite(value);
}

double FunnelStepFigures::drop() const
{
    return hasDrop() ? m_drop.toDouble() : 0;
}

bool FunnelStepFigures::dropIsLoss() const
{
    // Judged on the figure shown: a drop that rounds to 0.0 is no loss to read.
    return roundedToTenth(drop()) > 0;
}

QString FunnelStepFigures::dropText() const
{
    if (!hasDrop())
        return {};
    // A loss carries a real minus sign, not a hyphen.
    return dropIsLoss() ? QChar(0x2212) + oneDecimal(drop(), m_language) + u'%'
                        : oneDecimal(drop(), m_language) + u'%';
}

int FunnelStepFigures::barPercent() const
{
    // A largest count of 0 gives a width of 0.
    return BarWidths::funnel(m_count, m_largest);
}

QColor FunnelStepFigures::barColor() const
{
    if (m_stepKey == QLatin1String("paid"))
        return QColor(0x0F, 0x6E, 0x56);
    if (m_stepKey == QLatin1String("order_created"))
        return QColor(0x53, 0x4A, 0xB7);
    // Any other key gets the same colour as SpinnerArc's default.
    return QColor(0x18, 0x5F, 0xA5);
}
