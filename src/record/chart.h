// A recording drawn as one self-contained SVG document: one panel per parameter, all sharing the
// time axis at the bottom; lines for numbers, steps for flags and states, one step trace per bit
// for bit sets. No script, no external fonts, images or style sheets: it opens in a browser and
// in any SVG viewer.
//
// Every trace is a <polyline class="trace"> that names what it shows and how it maps values to
// the picture, so that a reader of the file can take the points back to times and values:
// data-parameter ("P51"), data-plot ("line" or "steps"), data-bit (kBits only, 0 first), data-t0 / data-t1 (seconds at the
// left and right edge of the plot area), data-v0 / data-v1 (the values at its bottom and top),
// data-x / data-y / data-w / data-h (the plot area in pixels, y growing downwards). A gap in the
// record ends a polyline; the next value starts a new one. Lines have one vertex per value.
// Steps have a vertex at their first value, two where the value changes (the old value at the
// time of the new one, then the new one) and one at the time of their last value.
#pragma once
#include <string>

#include "record/recording.h"

namespace record {

std::string FormatChart(const Recording& r);

// A step for ticks near range / wanted: 1, 2 or 5 times a power of ten.
double NiceStep(double range, int wanted);

}  // namespace record
