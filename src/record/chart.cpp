/*
 * Turns a Recording into the text of one SVG document. FormatChart settles the time axis and the
 * total height first, then walks the columns from top to bottom and appends one panel each to a
 * body string; the head goes in front once that is done. For each plot an Area maps seconds and
 * values to pixels, and Traces runs over the rounds with it and emits a polyline for each stretch
 * without a gap. Nothing is kept between calls. The height sum and the running y must add up the
 * same parts, or the axis lands outside the picture.
 */
#include "record/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace record {
namespace {

constexpr double kWidth = 900;
constexpr double kLeft = 90;    // room for the value ticks
constexpr double kRight = 24;
constexpr double kTop = 12;
constexpr double kTitle = 22;   // the panel's title line above its plot area
constexpr double kPlot = 110;   // height of a line or step plot area
constexpr double kLane = 16;    // height of one bit's lane
constexpr double kBetween = 14;
constexpr double kBottom = 44;  // the time axis with its labels
constexpr double kPlotWidth = kWidth - kLeft - kRight;

// Fixed decimals, never the locale's decimal comma.
std::string Fixed(double value, int decimals) {
  // Values that would round to zero become plain zero: with 2 decimals -0.004 is below 0.005 and
  // prints "0.00".
  if (value == 0 || std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0.00"
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  // Fixed notation writes out every digit, so a huge value such as 1e70 does not fit the buffer
  // and comes out as "0".
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::string Px(double value) { return Fixed(value, 2); }

// The decimals a tick label needs for ticks `step` apart.
int DecimalsFor(double step) {
  if (step <= 0) return 0;
  // Step 0.5 gives ceil(0.30) = 1 decimal, 0.02 gives ceil(1.70) = 2, and 10 gives -1, clamped to
  // 0. The 1e-9 keeps a rounding error in the logarithm from adding a decimal to an exact power
  // such as 0.001.
  const int d = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return std::clamp(d, 0, 9);
}

// Serves element text and attribute values alike. Apostrophes pass unchanged, so attributes must
// stay in double quotes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

struct Range {
  double low, high;
};

// The values' range widened to whole ticks; a flat record gets room around its value.
Range ValueRange(const Recording& r, size_t column, bool steps) {
  // Starts inverted; if low is still above high after the loop, the column has no value at all and
  // 0 to 1 is used.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const Round& round : r.rounds) {
    if (column >= round.values.size() || round.values[column].empty()) continue;
    const double v = NumberValue(round.values[column]);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (low > high) low = 0, high = 1;
  if (steps) {
    // A flag's 0 and 1 are both on the axis, whichever of them the record holds.
    low = std::min(low, 0.0);
    high = std::max(high, 1.0);
  }
  // A range of zero height would make Area::Y divide by zero. A constant 50 gets room 5, so 45 to
  // 55; the tick step is then 2 and the result 44 to 56.
  if (low == high) {
    const double room = std::max(1.0, std::fabs(low) * 0.1);
    low -= room;
    high += room;
  }
  const double step = NiceStep(high - low, 4);
  return {std::floor(low / step) * step, std::ceil(high / step) * step};
}

// A plot rectangle in pixels (x, y, w, h) with the times and values at its edges. t1 must differ
// from t0 and v1 from v0, since X and Y divide by the differences. Y subtracts from the bottom
// edge because SVG's y grows downwards.
struct Area {
  double x, y, w, h;
  double t0, t1, v0, v1;
  double X(double t) const { return x + (t - t0) / (t1 - t0) * w; }
  double Y(double v) const { return y + h - (v - v0) / (v1 - v0) * h; }
};

// Ends inside the open points attribute: the caller appends the vertices and the closing quote and
// tag. A negative bit leaves out data-bit.
std::string TraceStart(const Area& a, const std::string& parameter, int bit, bool steps, const char* colour) {
  std::string s = "<polyline class=\"trace\" data-parameter=\"" + Escaped(parameter) + "\"";
  s += steps ? " data-plot=\"steps\"" : " data-plot=\"line\"";
  if (bit >= 0) s += " data-bit=\"" + std::to_string(bit) + "\"";
  s += " data-t0=\"" + Fixed(a.t0, 3) + "\" data-t1=\"" + Fixed(a.t1, 3) + "\"";
  // The value range in full precision: the points are taken back to values with it.
  char v0[40], v1[40];
  // Without a format argument to_chars writes the shortest text that reads back to the same
  // double, which fits in 40 characters.
  auto e0 = std::to_chars(v0, v0 + sizeof v0, a.v0).ptr;
  auto e1 = std::to_chars(v1, v1 + sizeof v1, a.v1).ptr;
  s += " data-v0=\"" + std::string(v0, e0) + "\" data-v1=\"" + std::string(v1, e1) + "\"";
  s += " data-x=\"" + Px(a.x) + "\" data-y=\"" + Px(a.y) + "\" data-w=\"" + Px(a.w) + "\" data-h=\"" + Px(a.h) + "\"";
  s += " fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1.5\" stroke-linejoin=\"round\" points=\"";
  return s;
}

// The traces of one series: value(round) gives the value or NaN for a gap.
template <typename ValueOf>
std::string Traces(const Recording& r, const Area& a, const std::string& parameter, int bit, bool steps,
                   const char* colour, ValueOf value) {
  std::string out, points;
  // Ends the current polyline. With no points it writes nothing, so a run of several gaps leaves
  // no empty elements.
  auto flush = [&]() {
    if (!points.empty()) out += TraceStart(a, parameter, bit, steps, colour) + points + "\"/>\n";
    points.clear();
  };
  auto add = [&](double t, double v) {
    if (!points.empty()) points += ' ';
    points += Px(a.X(t)) + "," + Px(a.Y(v));
  };
  // Steps need a vertex only where the value changes, and one where their run ends: a flag
  // polled for an hour stays a handful of points.
  bool open = false;
  // The last value seen and its time. Flag values 0, 0, 1, 1 at 0, 1, 2, 3 s give the vertices
  // (0,0), (2,0), (2,1), (3,1): the second 0 adds nothing, and the last 1 is added when the run
  // ends.
  double held = 0, heldT = 0;
  bool heldShown = false;  // the last vertex is (heldT, held)
  for (size_t k = 0; k < r.rounds.size(); ++k) {
    const double v = value(r.rounds[k]);
    if (std::isnan(v)) {
      // Must come before the flush, or the step would stop at its last change instead of its last
      // value.
      if (open && steps && !heldShown) add(heldT, held);
      flush();
      open = false;
      continue;
    }
    const double t = static_cast<double>(r.rounds[k].tMs) / 1000.0;
    // Lines never set open, so the closing vertex for steps is not added to them.
    if (!steps) {
      add(t, v);
      continue;
    }
    if (!open) {
      add(t, v);
      heldShown = true;
    } else if (v != held) {
      add(t, held);
      add(t, v);
      heldShown = true;
    } else {
      heldShown = false;
    }
    open = true;
    held = v;
    heldT = t;
  }
  if (open && steps && !heldShown) add(heldT, held);
  flush();
  return out;
}

// Picked by column index modulo the table size, so the seventh panel has the first colour again.
const char* const kColours[] = {"#1f5fa8", "#b8430f", "#2a7d2e", "#7b3fa0", "#a07800", "#0f7f86"};

}  // namespace

// The result is always above zero for finite input, since callers divide by it and advance loops
// with it. Range 12 with 4 wanted: raw 3, power 1, m 3, so the step is 2 and six intervals result.
// The negated comparison catches NaN as well.
double NiceStep(double range, int wanted) {
  if (!(range > 0) || wanted < 1) return 1;
  const double raw = range / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double m = raw / power;
  const double nice = m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10;
  return nice * power;
}

std::string FormatChart(const Recording& r) {
  // The time axis: from the first sample to the last, in whole ticks.
  double tEnd = r.rounds.empty() ? 0 : static_cast<double>(r.rounds.back().tMs) / 1000.0;
  // An empty record, or one with a single sample at 0, would otherwise give an axis of no length
  // and a division by zero.
  if (tEnd <= 0) tEnd = 1;
  const double tStep = NiceStep(tEnd, 8);
  // A record of 12.3 s has step 2 and ends at 14. The 1e-9 prevents an extra tick when the end is
  // already a whole multiple.
  tEnd = std::ceil(tEnd / tStep - 1e-9) * tStep;

  // The same sum as the advance of y in the panel loop; a change to a panel's height has to be
  // made in both.
  double height = kTop;
  for (const Column& c : r.columns)
    height += kTitle + (c.plot == Plot::kBits ? kLane * static_cast<double>(std::max<size_t>(1, c.bitNames.size())) : kPlot) + kBetween;
  height += kBottom;

  std::string body;
  double y = kTop;
  const int tDecimals = DecimalsFor(tStep);
  for (size_t i = 0; i < r.columns.size(); ++i) {
    const Column& c = r.columns[i];
    const char* colour = kColours[i % (sizeof kColours / sizeof kColours[0])];
    const bool bits = c.plot == Plot::kBits;
    // A bit set without names still gets a frame one lane high, with no trace in it.
    const double plotHeight = bits ? kLane * static_cast<double>(std::max<size_t>(1, c.bitNames.size())) : kPlot;
    const double top = y + kTitle;
    body += "<g class=\"panel\" data-parameter=\"" + Escaped(c.name) + "\">\n";
    std::string title = c.name + (c.title.empty() ? "" : "  " + c.title);
    body += "<text x=\"" + Px(kLeft) + "\" y=\"" + Px(top - 7) + "\" font-size=\"13\" font-weight=\"bold\">" +
            Escaped(title) + "</text>\n";
    if (!c.unit.empty())
      body += "<text class=\"unit\" x=\"" + Px(kLeft + kPlotWidth) + "\" y=\"" + Px(top - 7) +
              "\" font-size=\"11\" text-anchor=\"end\">" + Escaped(c.unit) + "</text>\n";
    body += "<rect x=\"" + Px(kLeft) + "\" y=\"" + Px(top) + "\" width=\"" + Px(kPlotWidth) + "\" height=\"" +
            Px(plotHeight) + "\" fill=\"#fbfbfb\" stroke=\"#888\" stroke-width=\"0.8\"/>\n";
    // Time grid.
    for (double t = 0; t <= tEnd + tStep * 1e-6; t += tStep) {
      // The loop adds up tStep, so its bound has a small tolerance; without it rounding could drop
      // the line at tEnd.
      const double x = kLeft + t / tEnd * kPlotWidth;
      body += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(top) + "\" x2=\"" + Px(x) + "\" y2=\"" + Px(top + plotHeight) +
              "\" stroke=\"#e2e2e2\" stroke-width=\"0.6\"/>\n";
    }
    if (bits) {
      for (size_t b = 0; b < c.bitNames.size(); ++b) {
        const double laneTop = top + kLane * static_cast<double>(b);
        // Inset by 3 pixels above and below, so a lane of 16 has a trace 10 high, and a set bit
        // does not touch a clear one in the lane above.
        Area a{kLeft, laneTop + 3, kPlotWidth, kLane - 6, 0, tEnd, 0, 1};
        body += "<text x=\"" + Px(kLeft - 6) + "\" y=\"" + Px(laneTop + kLane - 4) +
                "\" font-size=\"10\" text-anchor=\"end\">" + Escaped(c.bitNames[b]) + "</text>\n";
        if (b > 0)
          body += "<line x1=\"" + Px(kLeft) + "\" y1=\"" + Px(laneTop) + "\" x2=\"" + Px(kLeft + kPlotWidth) + "\" y2=\"" +
                  Px(laneTop) + "\" stroke=\"#e2e2e2\" stroke-width=\"0.6\"/>\n";
        body += Traces(r, a, c.name, static_cast<int>(b), true, colour, [&](const Round& round) {
          if (i >= round.values.size() || round.values[i].empty()) return std::nan("");
          // The cell holds the whole word as decimal text: 5 draws bits 0 and 2 as set and bit 1
          // as clear. A gap breaks the trace in every lane at the same round.
          const long long word = std::llround(NumberValue(round.values[i]));
          return static_cast<double>((word >> b) & 1);
        });
      }
    } else {
      const bool steps = c.plot == Plot::kSteps;
      Range range = ValueRange(r, i, steps);
      double vStep = NiceStep(range.high - range.low, 4);
      if (steps) {
        // States are whole numbers: ticks on them only, and room above and below so that a trace
        // at its lowest or highest state does not vanish in the frame.
        vStep = std::max(1.0, vStep);
        // Added after vStep is chosen, so it does not affect the ticks. A flag's axis becomes
        // -0.15 to 1.15.
        const double room = 0.15 * (range.high - range.low);
        range.low -= room;
        range.high += room;
      }
      Area a{kLeft, top, kPlotWidth, plotHeight, 0, tEnd, range.low, range.high};
      const int decimals = DecimalsFor(vStep);
      // Starts at the first whole tick inside the range. For a flag, ceil(-0.15) is negative zero,
      // which Fixed prints as "0"; the next tick is 1, and 2 lies outside.
      for (double v = std::ceil(range.low / vStep - 1e-9) * vStep; v <= range.high + vStep * 1e-6; v += vStep) {
        const double py = a.Y(v);
        body += "<line x1=\"" + Px(kLeft - 4) + "\" y1=\"" + Px(py) + "\" x2=\"" + Px(kLeft + kPlotWidth) + "\" y2=\"" +
                Px(py) + "\" stroke=\"#e2e2e2\" stroke-width=\"0.6\"/>\n";
        body += "<text class=\"tick\" x=\"" + Px(kLeft - 6) + "\" y=\"" + Px(py + 4) +
                "\" font-size=\"10\" text-anchor=\"end\">" + Fixed(v, decimals) + "</text>\n";
      }
      body += Traces(r, a, c.name, -1, steps, colour, [&](const Round& round) {
        if (i >= round.values.size() || round.values[i].empty()) return std::nan("");
        return NumberValue(round.values[i]);
      });
    }
    body += "</g>\n";
    // Moves past this panel; the gap is also added after the last one, which is why the axis takes
    // kBetween off again.
    y = top + plotHeight + kBetween;
  }
  // The shared time axis under the last panel.
  const double axis = y - kBetween + 2;
  body += "<g class=\"time-axis\">\n";
  // Same ticks and x formula as the grid in the panels, so labels and grid lines meet.
  for (double t = 0; t <= tEnd + tStep * 1e-6; t += tStep) {
    const double x = kLeft + t / tEnd * kPlotWidth;
    body += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(axis) + "\" x2=\"" + Px(x) + "\" y2=\"" + Px(axis + 5) +
            "\" stroke=\"#444\" stroke-width=\"0.8\"/>\n";
    body += "<text x=\"" + Px(x) + "\" y=\"" + Px(axis + 17) + "\" font-size=\"10\" text-anchor=\"middle\">" +
            Fixed(t, tDecimals) + "</text>\n";
  }
  body += "<text x=\"" + Px(kLeft + kPlotWidth / 2) + "\" y=\"" + Px(axis + 34) +
          "\" font-size=\"11\" text-anchor=\"middle\">t / s</text>\n</g>\n";
  // Written after the panels because SVG paints in document order, so the text lies on top of the
  // first plot area.
  if (r.rounds.empty())
    body += "<text x=\"" + Px(kLeft + kPlotWidth / 2) + "\" y=\"" + Px(kTop + kTitle + kPlot / 2) +
            "\" font-size=\"13\" text-anchor=\"middle\" fill=\"#a00\">no samples</text>\n";

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Px(kWidth) + "\" height=\"" + Px(height) +
         "\" viewBox=\"0 0 " + Px(kWidth) + " " + Px(height) + "\" font-family=\"sans-serif\">\n";
  // The background has to be the first element, or it would cover the panels.
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  return svg + body + "</svg>\n";
}

}  // namespace record
