// The record command. Each round asks every named parameter once, in the order given, with the
// screens' query ("#P51?" and CR, the number of the answer as QueryNumber takes it); the round's
// time is that of its first answer. A query that fails leaves a gap and the recording goes on;
// only a drive that stays silent for a whole round (and at least three queries) ends it.
#include "cli/record.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "manual/value_fields.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/system_backend.h"
#include "record/chart.h"
#include "record/recording.h"

namespace cli {
namespace {

// Silent queries in a row after which the drive counts as lost: a whole round, and never fewer
// than this (one lost answer on a noisy line is a gap, not the end).
constexpr int kLostAfterAtLeast = 3;

int64_t NowMs() { return platform::Current().MonotonicMs(); }

int CatalogueIndex(params::CatalogueState& cat, const std::string& name) {
  for (int i = 1; i <= params::kCatalogueSize; ++i)
    if (cat.ParameterCatalogue[i].Number == name) return i;
  return 0;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

bool IsSpeed(int index) {
  using namespace params;
  // Homing, positioning, slow homing and the two manual speeds: scaled by P44.
  return index == kP41 || index == kP91 || index == 27 || index == kP1019 || index == kP1020;
}

// How the catalogue's entry is drawn and named. speedUnit: the unit P44 gives speeds.
record::Column ColumnFor(params::CatalogueState& cat, const std::string& name, const std::string& speedUnit) {
  using namespace params;
  record::Column c;
  c.name = name;
  const int index = CatalogueIndex(cat, name);
  if (index == 0) return c;  // not in the catalogue: a plain number under its name
  const ParameterEntry& e = cat.ParameterCatalogue[index];
  c.title = cp437::ToUtf8(Trimmed(ShownName(e)));  // the English name with --lang en
  if (IsSpeed(index)) c.unit = speedUnit;
  const ParameterKind kind = KindOf(index);
  if (index == kP1300) {
    c.plot = record::Plot::kBits;
    for (int k = 1; k <= 8; ++k) c.bitNames.push_back("I" + std::to_string(k));
  } else if (kind == ParameterKind::Flags) {
    c.plot = record::Plot::kBits;
    for (int k = 0; k < KindCount(index); ++k) c.bitNames.push_back(cp437::ToUtf8(Trimmed(ShownChoices(e)[k])));
  } else if (kind == ParameterKind::Choice || kind == ParameterKind::Display || kind == ParameterKind::Command ||
             kind == ParameterKind::Status || (index >= kP1201 && index <= kP1204) || index == 66 /* P1110 */) {
    c.plot = record::Plot::kSteps;
  }
  return c;
}

struct Answer {
  bool answered = false;  // the drive echoed and answered (possibly with no number)
  std::string value;      // canonical number, empty for a gap
  std::string why;        // what the gap is, for the end
  size_t chars = 0;       // on the line: the command, its echo and the answer
};

Answer Ask(drivelink::LinkState& link, const std::string& name) {
  Answer a;
  const std::string command = "#" + name + "?\r";
  std::string reply;
  if (drivelink::ReadReply(link, command, reply) != drivelink::kDone) {
    a.why = "no answer";  // the transaction has told what went wrong
    return a;
  }
  a.answered = true;
  a.chars = 2 * command.size() + reply.size();
  const std::string value = drivelink::ValueOfAnswer(reply);
  if (value.empty()) {
    const std::string report = TrailingReport(link);
    a.chars += report.size();
    a.why = report.empty() ? "no value" : "the error \"" + cp437::ToUtf8(report) + "\"";
    return a;
  }
  if (std::optional<std::string> number = record::CanonicalNumber(drivelink::NumberOfValue(value))) {
    a.value = *number;
  } else {
    a.why = "no number in \"" + Shown(value) + "\"";
  }
  return a;
}

struct ColumnStats {
  int gaps = 0;
  std::string firstWhy;
  size_t answers = 0;
  size_t chars = 0;  // of the answered queries
  size_t queryChars = 0;
};

}  // namespace

int Record(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  const RecordOptions& ro = o.record;
  std::vector<std::string> names;
  for (size_t i = 1; i < o.words.size(); ++i) names.push_back(RecordedName(o.words[i]));
  // Without any output asked for, the CSV goes to stdout.
  const std::string csvPath = ro.csvGiven ? ro.csv : (!o.json && ro.svg.empty() ? "-" : "");
  for (const std::string& path : {csvPath, ro.svg}) {
    if (path.empty() || path == "-") continue;
    std::string reason;
    if (!OutputWritable(path, reason)) {
      Error(run, "cannot write " + path + ": " + reason);
      return kExitUsage;
    }
  }
  int code = OpenLink(run, link, o, true);
  if (code != kExitDone) return code;

  // Speeds are shown in the unit the drive's speed scaling (P44) gives them.
  std::string speedUnit;
  bool speeds = false;
  for (const std::string& name : names) speeds = speeds || IsSpeed(CatalogueIndex(cat, name));
  if (speeds) {
    std::string scaling;
    if (drivelink::QueryNumber(link, "P44", scaling) == drivelink::kDone && !scaling.empty()) {
      params::SetValue(cat, params::kP44, scaling);
      speedUnit = cp437::ToUtf8(Trimmed(manual::UnitText(cat, params::kP44)));
    } else {
      Warning(run, "the speed scaling P44 could not be read: the speeds are drawn without a unit");
    }
  }

  record::Recording rec;
  for (const std::string& name : names) rec.columns.push_back(ColumnFor(cat, name, speedUnit));
  const size_t n = names.size();
  std::vector<ColumnStats> stats(n);
  const auto inPositionColumn = std::find(names.begin(), names.end(), "P336") - names.begin();
  const std::string startCommand = StartCommand(ro.start);
  const bool csvStdout = csvPath == "-";
  bool outputFailed = false;
  if (csvStdout) outputFailed = !WriteOutput(run, "-", record::CsvHeader(rec));

  std::string ended = ro.durationMs ? "duration" : ro.untilInPosition ? "in-position" : "interrupted";
  int64_t firstAnswerMs = -1, firstStartMs = -1, lastEndMs = -1;
  int silentInARow = 0;
  bool seenOutOfPosition = false, inPositionSeen = false;
  std::optional<platform::Terminated> otherEnd;  // a termination or hang-up, passed on after the output
  const int lostAfter = std::max<int>(kLostAfterAtLeast, static_cast<int>(n));
  try {
    int64_t nextStartMs = NowMs();
    while (!outputFailed) {
      if (ro.intervalMs && !rec.rounds.empty()) {
        const int64_t now = NowMs();
        // Never faster than the line: a round that took longer than the interval is followed at once.
        nextStartMs = std::max(nextStartMs + ro.intervalMs, now);
        int64_t wakeMs = nextStartMs;
        if (ro.durationMs) wakeMs = std::min(wakeMs, firstAnswerMs + ro.durationMs);
        if (wakeMs > now) platform::Current().Pause(static_cast<int>(wakeMs - now));
      }
      if (ro.durationMs && firstAnswerMs >= 0 && NowMs() - firstAnswerMs >= ro.durationMs) break;
      const int64_t startMs = NowMs();
      record::Round round;
      round.values.resize(n);
      std::vector<bool> gapHere(n, false);
      int64_t answerMs = -1;
      bool lost = false;
      for (size_t i = 0; i < n && !lost; ++i) {
        Answer a = Ask(link, names[i]);
        if (answerMs < 0) answerMs = NowMs();
        ColumnStats& s = stats[i];
        s.queryChars = 2 * (names[i].size() + 3);
        if (a.answered) {
          silentInARow = 0;
          ++s.answers;
          s.chars += a.chars;
        } else if (++silentInARow >= lostAfter) {
          lost = true;
        }
        if (a.value.empty()) {
          gapHere[i] = true;
          ++s.gaps;
          if (s.firstWhy.empty()) s.firstWhy = a.why;
        }
        round.values[i] = a.value;
      }
      if (lost) {
        // The round the drive went silent in is no record of anything: its gaps are not counted.
        for (size_t i = 0; i < n; ++i)
          if (gapHere[i]) --stats[i].gaps;
        // Nor are the rounds before it that the silence had already emptied.
        while (!rec.rounds.empty() &&
               std::all_of(rec.rounds.back().values.begin(), rec.rounds.back().values.end(),
                           [](const std::string& v) { return v.empty(); })) {
          for (size_t i = 0; i < n; ++i) --stats[i].gaps;
          rec.rounds.pop_back();
        }
        Error(run, DriveName(run, link) + " stopped answering: the recording ends after " + std::to_string(rec.rounds.size()) +
              " rounds");
        ended = "lost";
        code = kExitNoDrive;
        break;
      }
      if (firstAnswerMs < 0) firstAnswerMs = answerMs, firstStartMs = startMs;
      round.tMs = answerMs - firstAnswerMs;
      lastEndMs = NowMs();
      rec.rounds.push_back(round);
      if (csvStdout && !WriteOutput(run, "-", record::CsvRow(round))) outputFailed = true;

      if (inPositionColumn < static_cast<long>(n)) {
        const std::string& flag = round.values[static_cast<size_t>(inPositionColumn)];
        if (flag == "0") seenOutOfPosition = true;
        // The round that saw the flag may have asked the others before the motor stood: one
        // more round, all of it at rest, ends the recording.
        if (inPositionSeen) {
          ended = "in-position";
          break;
        }
        if (ro.untilInPosition && seenOutOfPosition && flag == "1") inPositionSeen = true;
      }
      // The start follows the first round, so that the record shows the state before it.
      if (rec.rounds.size() == 1 && !startCommand.empty()) {
        if (drivelink::SendCommand(link, startCommand, false) != drivelink::kDone) {
          Error(run, "the " + ro.start + " start (\"" + Shown(startCommand) + "\") was not acknowledged by " + DriveName(run, link) +
                ": the recording ends");
          ended = "start-refused";
          code = FailureExit(run) == kExitNoDrive ? kExitNoDrive : kExitRefused;
          break;
        }
      }
    }
  } catch (const platform::Terminated& t) {
    // Ctrl+C ends the recording: what the rounds so far hold is kept, the round cut short is not.
    ended = "interrupted";
    if (t.signal != SIGINT) otherEnd = t;
  }
  if (outputFailed) code = kExitUsage;

  // What the record holds and how fast it came.
  double charsPerRound = 0;
  std::vector<int> gaps;
  int allGaps = 0;
  for (const ColumnStats& s : stats) {
    charsPerRound += s.answers ? static_cast<double>(s.chars) / static_cast<double>(s.answers)
                               : static_cast<double>(s.queryChars);
    gaps.push_back(s.gaps);
    allGaps += s.gaps;
  }
  record::RunFacts facts;
  facts.device = DriveName(run, link);
  facts.start = ro.start;
  facts.ended = ended;
  facts.elapsedMs = rec.rounds.empty() ? 0 : lastEndMs - firstStartMs;
  facts.lineLimit = record::LineLimit(charsPerRound, link.Port.Baud);
  facts.gaps = gaps;

  if (!csvStdout && !csvPath.empty() && !WriteOutput(run, csvPath, record::FormatCsv(rec))) code = kExitUsage;
  if (!ro.svg.empty() && !WriteOutput(run, ro.svg, record::FormatChart(rec))) code = kExitUsage;
  // The recording goes into the command's one JSON document, printed at the exit with the link.
  if (o.json) SetResult(run, record::FormatJsonMembers(rec, facts));

  if (allGaps) {
    std::string list;
    for (size_t i = 0; i < n; ++i)
      if (stats[i].gaps)
        list += (list.empty() ? "" : ", ") + names[i] + " " + std::to_string(stats[i].gaps) + " (" + stats[i].firstWhy + ")";
    Error(run, "gaps in the record: " + list);
    if (code == kExitDone) code = kExitRefused;
  }
  if (!o.quiet) {
    const double rate = record::RoundsPerSecond(rec.rounds.size(), facts.elapsedMs);
    char figures[160];
    std::snprintf(figures, sizeof figures, "%.1f rounds/s, the line allows %.1f (%.2f)", rate, facts.lineLimit,
                  facts.lineLimit > 0 ? rate / facts.lineLimit : 0.0);
    platform::WriteErrorText("vexa: recorded " + std::to_string(rec.rounds.size()) + " rounds in " +
                             record::Seconds(facts.elapsedMs) + " s from " + DriveName(run, link) + ": " + figures + "\n");
  }
  if (otherEnd) throw *otherEnd;
  return code;
}

}  // namespace cli
