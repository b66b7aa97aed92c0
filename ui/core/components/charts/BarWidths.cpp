/*
 * Pure functions that turn values into whole-percent bar widths. The list bars are measured
 * against the largest value, and the funnel bar against a largest count that the caller gives.
 */
#include "BarWidths.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves up, as the widths were always rounded.
int roundPercent(double percent)
{
    // 12.5 becomes 13 and 12.4 becomes 12. A negative half rises as well, so -2.5 becomes -2.
    return int(std::floor(percent + 0.5));
}

} // namespace

QList<BarWidths::Bar> BarWidths::list(const QList<double> &values)
{
    constexpr int emptyPercent = 10;
    constexpr int minimumPercent = 2;
    QList<Bar> bars;
    const bool allZero = std::all_of(values.cbegin(), values.cend(), [](double v) { return v == 0; });
    // Starting at 1 avoids a division by zero and keeps small values from filling the track. The
    // values {0.5} give 50 %, not 100 %.
    double largest = 1;
    for (double value : values)
        largest = std::max(largest, value);
    for (double value : values) {
        // For example, {200, 3} gives 100 and 2, because 1.5 rounds to 2 and the floor is 2 as
        // well.
        bars << (allZero ? Bar{emptyPercent, true}
                         : Bar{std::max(minimumPercent, roundPercent(100 * value / largest)), false});
    }
    return bars;
}

int BarWidths::funnel(double count, double largest)
{
    constexpr double minimumShare = 0.02;
    if (largest == 0)
        return 0;
    // The share is floored before scaling, so 1 of 100 gives 2 and 50 of 100 gives 50.
    return roundPercent(100 * std::max(minimumShare, count / largest));
}
