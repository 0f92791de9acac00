// The SVG chart: its traces taken back to times and values through the mapping each one states,
// steps and gaps, bit lanes, and text that cannot break the document.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "record/chart.h"

namespace {

// One polyline of the chart. The attributes stay as raw text, so each test converts just the ones
// it needs.
struct Trace {
  std::map<std::string, std::string> attr;
  std::vector<std::pair<double, double>> points;  // (t, v) taken back from the pixels
};

// Reads the SVG with two regular expressions: one finds each self-closing polyline, the other its
// name="value" pairs. Traces come back in document order, which lets the tests index the pieces of
// a broken line.
std::vector<Trace> Traces(const std::string& svg) {
  std::vector<Trace> traces;
  const std::regex element("<polyline ([^>]*)/>");
  const std::regex attribute("([a-z0-9-]+)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
    Trace t;
    const std::string body = (*it)[1];
    for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute); a != std::sregex_iterator(); ++a)
      t.attr[(*a)[1]] = (*a)[2];
    // at() throws when a mapping attribute is absent, so an incomplete trace fails the test
    // instead of being read as zero.
    auto num = [&](const char* k) { return std::stod(t.attr.at(k)); };
    const double t0 = num("data-t0"), t1 = num("data-t1"), v0 = num("data-v0"), v1 = num("data-v1");
    const double x = num("data-x"), y = num("data-y"), w = num("data-w"), h = num("data-h");
    std::istringstream in(t.attr["points"]);
    std::string xy;
    while (in >> xy) {
      const double px = std::stod(xy.substr(0, xy.find(','))), py = std::stod(xy.substr(xy.find(',') + 1));
      // Inverts the drawing. Pixel y grows downwards, so v0 lies at y + h and v1 at y. With x=100,
      // w=200, t0=0 and t1=2, a px of 150 gives t=0.5.
      t.points.push_back({t0 + (px - x) / w * (t1 - t0), v0 + (y + h - py) / h * (v1 - v0)});
    }
    traces.push_back(t);
  }
  return traces;
}

record::Recording Fixture() {
  record::Recording r;
  r.columns = {{"P51", "Positions-Istwert", "", record::Plot::kLine, {}},
               {"P336", "In-Position", "", record::Plot::kSteps, {}},
               {"P1300", "Digitale Eingänge", "", record::Plot::kBits, {"I1", "I2", "I3"}}};
  // Each round is a time in milliseconds and one text per column, in column order. An empty text
  // is a missing sample: P51 has none at 500, P336 none at 1000.
  r.rounds = {{0, {"0.0000", "1", "5"}},
              {500, {"", "0", "4"}},
              {1000, {"250.5", "", "1"}},
              {2000, {"1000.0000", "1", "1"}}};
  return r;
}

// The pixels carry two decimals: a value comes back to within the plot's range per 200 pixels.
void ExpectPoints(const Trace& t, const std::vector<std::pair<double, double>>& want) {
  const double tTol = (std::stod(t.attr.at("data-t1")) - std::stod(t.attr.at("data-t0"))) / 200;
  const double vTol = (std::stod(t.attr.at("data-v1")) - std::stod(t.attr.at("data-v0"))) / 200;
  // A wrong count ends this helper only, before the loop can index past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(t.points.size(), want.size()) << t.attr.at("points");
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(t.points[k].first, want[k].first, tTol) << "point " << k;
    EXPECT_NEAR(t.points[k].second, want[k].second, vTol) << "point " << k;
  }
}

TEST(Chart, TracesGiveBackTheRecordedValuesWithGapsAndSteps) {
  std::vector<Trace> traces = Traces(record::FormatChart(Fixture()));
  std::vector<Trace> p51, p336, bits[3];
  for (const Trace& t : traces) {
    const std::string& p = t.attr.at("data-parameter");
    if (p == "P51") p51.push_back(t);
    if (p == "P336") p336.push_back(t);
    // data-bit counts from 0, so bits[0] is the lane labelled I1.
    if (p == "P1300") bits[std::stoi(t.attr.at("data-bit"))].push_back(t);
  }
  // A line, broken at the gap of the second round.
  ASSERT_EQ(p51.size(), 2u);
  EXPECT_EQ(p51[0].attr["data-plot"], "line");
  // The lone sample before the gap still gets a trace of its own, with a single point.
  ExpectPoints(p51[0], {{0, 0}});
  ExpectPoints(p51[1], {{1.0, 250.5}, {2.0, 1000}});
  // Steps: the old value holds until the next time, then changes; a gap breaks them too.
  ASSERT_EQ(p336.size(), 2u);
  EXPECT_EQ(p336[0].attr["data-plot"], "steps");
  // The value 1 is carried to 0.5 s before the drop to 0, hence two vertices at that time.
  ExpectPoints(p336[0], {{0, 1}, {0.5, 1}, {0.5, 0}});
  ExpectPoints(p336[1], {{2.0, 1}});
  // One step trace per input bit of 5, 4, 1, 1: vertices only at the changes and at the end.
  ASSERT_EQ(bits[0].size(), 1u);
  ExpectPoints(bits[0][0], {{0, 1}, {0.5, 1}, {0.5, 0}, {1.0, 0}, {1.0, 1}, {2.0, 1}});
  ASSERT_EQ(bits[1].size(), 1u);
  ExpectPoints(bits[1][0], {{0, 0}, {2.0, 0}});
  ASSERT_EQ(bits[2].size(), 1u);
  // Bit 2 runs 1, 1, 0, 0. The unchanged sample at 0.5 s adds no vertex; the change at 1.0 s adds
  // two.
  ExpectPoints(bits[2][0], {{0, 1}, {1.0, 1}, {1.0, 0}, {2.0, 0}});
}

TEST(Chart, SelfContainedAndItsTextCannotBreakIt) {
  record::Recording r = Fixture();
  r.columns[0].title = "Zähler <1> & \"2\"";
  r.columns[0].unit = "U/min";
  const std::string svg = record::FormatChart(r);
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find(">P51  Zähler &lt;1&gt; &amp; &quot;2&quot;</text>"), std::string::npos);
  EXPECT_NE(svg.find(">U/min</text>"), std::string::npos);
  EXPECT_NE(svg.find(">P1300  Digitale Eingänge</text>"), std::string::npos);
  EXPECT_NE(svg.find(">I3</text>"), std::string::npos);
  EXPECT_NE(svg.find(">t / s</text>"), std::string::npos);
  for (const char* outside : {"<script", "href", "url(", "@import", "<image", "<style"})
    EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
  // This would also match a label such as -0.5, so it relies on the fixture's axes having none.
  EXPECT_EQ(svg.find(">-0"), std::string::npos) << "no negative zero on an axis";
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(Chart, FlatAndEmptyRecordingsStillHaveAnAxis) {
  record::Recording flat;
  flat.columns = {{"P51", "", "", record::Plot::kLine, {}}};
  // Both ranges are zero here. The axes must be widened around the value, or the mapping between
  // pixels and values would divide by zero.
  flat.rounds = {{0, {"7"}}, {0, {"7"}}};  // the same value, no time between
  std::vector<Trace> traces = Traces(record::FormatChart(flat));
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_LT(std::stod(traces[0].attr["data-v0"]), 7);
  EXPECT_GT(std::stod(traces[0].attr["data-v1"]), 7);
  EXPECT_GT(std::stod(traces[0].attr["data-t1"]), 0);
  ExpectPoints(traces[0], {{0, 7}, {0, 7}});

  // The column remains while its samples go, so the chart must show a notice and no polyline.
  flat.rounds.clear();
  const std::string empty = record::FormatChart(flat);
  EXPECT_TRUE(Traces(empty).empty());
  EXPECT_NE(empty.find(">no samples</text>"), std::string::npos);
}

// The wanted count is a target, not a limit: 1 / 8 = 0.125 becomes 0.1, which makes ten steps,
// while 3000 / 4 = 750 goes up to 1000. A zero range yields 1.
TEST(Chart, NiceSteps) {
  struct Case {
    double range;
    int wanted;
    double step;
  } cases[] = {{10, 5, 2}, {3000, 4, 1000}, {1, 8, 0.1}, {4.05, 8, 0.5}, {0.003, 3, 0.001}, {7000, 4, 2000}, {0, 4, 1}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(record::NiceStep(c.range, c.wanted), c.step) << c.range << " / " << c.wanted;
}

}  // namespace
