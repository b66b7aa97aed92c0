#pragma once

#include <QList>

// How wide the bars of the lists and of the funnel are, in percent of their track.
struct BarWidths {
    struct Bar {
        int percent;
        bool faded; // every value is 0: all bars stand short and pale
    };

    // Against the largest value (at least 1), never under 2 %; all zero: 10 % each, faded.
    static QList<Bar> list(const QList<double> &values);
    // Against the largest count, never under 2 %; 0 when the largest count is 0.
    static int funnel(double count, double largest);
};
