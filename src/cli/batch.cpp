/*
 * Checks the stations file, the named files and the report path, then runs one child process for
 * each group of stations that share a device. A reader thread per child turns its output into
 * events on a queue behind a mutex. The main thread alone takes them off and keeps the results, so
 * counters and results need no lock. A child's end event closes the stations it told nothing
 * about. The report follows the order of the stations file and is written after an interrupt too,
 * before the exit code is settled.
 */
#include "cli/batch.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_protocol.h"
#include "cli/cli_support.h"
#include "cli/command_steps.h"
#include "cli/file_input.h"
#include "cli/sha256.h"
#include "cli/stations.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/system_backend.h"

namespace cli {
namespace {

// What the reader thread of one line's child hands to the main thread.
struct Event {
  // Index into the groups of Batch, not into the stations.
  size_t group;
  bool end = false;       // the child has ended (exit holds its code)
  int exit = 0;
  std::string line;       // a result line
};

// The one thing reader threads and main thread share; events is touched only with mutex held.
struct Channel {
  std::mutex mutex;
  std::deque<Event> events;
};

// The reader works on *child by reference, so it must be joined before child is destroyed;
// destroying a thread that is still joinable would end the program.
struct Running {
  size_t group;
  std::unique_ptr<platform::ChildProcess> child;
  std::thread reader;
};

// Runs on the reader thread. A read may end in the middle of a line, so the rest waits in pending
// for the next one; text without a line end when the output closes is dropped.
void ReadChild(platform::ChildProcess& child, size_t group, Channel& channel) {
  std::string pending;
  char buf[4096];
  size_t n;
  while ((n = child.ReadOutput(buf, sizeof buf)) > 0) {
    pending.append(buf, n);
    size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::lock_guard<std::mutex> lock(channel.mutex);
      channel.events.push_back({group, false, 0, pending.substr(0, eol)});
      pending.erase(0, eol + 1);
    }
  }
  // The end event is pushed last, after the lines of this child, so its stations' results are
  // taken before the missing ones are filled in.
  const int code = child.Wait();
  std::lock_guard<std::mutex> lock(channel.mutex);
  channel.events.push_back({group, true, code, {}});
}

// The way back from the word in a result line to the enum. A word that matches none of the listed
// kinds counts as kRefused.
ErrorKind KindNamed(const std::string& name) {
  for (ErrorKind k : {ErrorKind::kNoAnswer, ErrorKind::kRefused, ErrorKind::kProgramMode, ErrorKind::kCommError,
                      ErrorKind::kBusy, ErrorKind::kLost, ErrorKind::kBadFile, ErrorKind::kUsage, ErrorKind::kInterrupted,
                      ErrorKind::kVerifyFailed})
    if (name == KindName(k)) return k;
  return ErrorKind::kRefused;
}

std::string JsonOrNull(const std::string& text) { return text.empty() ? "null" : JsonText(cp437::FromUtf8(text)); }

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", s);
  return text;
}

// An empty path means that the step is not wanted. The digests go to the child, which compares
// them with what it reads itself.
struct Files {
  std::string paramsPath, paramsSha, programPath, programSha;
};

// Step and kind are null for a station that passed. The digest object names only the files given:
// with a program alone it is {"program": "..."}, without a leading comma.
std::string ReportLine(const Station& st, const StationResult& r, const Files& f) {
  std::string sha = "{";
  if (!f.paramsPath.empty()) sha += "\"params\": \"" + f.paramsSha + "\"";
  if (!f.programPath.empty()) sha += std::string(f.paramsPath.empty() ? "" : ", ") + "\"program\": \"" + f.programSha + "\"";
  sha += "}";
  return "{\"name\": " + JsonText(cp437::FromUtf8(st.name)) + ", \"device\": " + JsonText(cp437::FromUtf8(st.device)) +
         ", \"baud\": " + std::to_string(st.baud) + ", \"address\": " + std::to_string(st.address) +
         ", \"result\": \"" + (r.exit == kExitDone ? "passed" : "failed") + "\", \"failed_step\": " +
         JsonOrNull(r.exit == kExitDone ? "" : r.step) + ", \"error_kind\": " +
         JsonOrNull(r.exit == kExitDone ? "" : r.kind) + ", \"message\": " + JsonOrNull(r.message) +
         ", \"exit\": " + std::to_string(r.exit) + ", \"seconds\": " + Seconds(r.seconds) + ", \"sha256\": " + sha +
         ", \"version\": \"" VEXA_VERSION "\"}";
}

// The child's arguments for the stations of one line.
std::vector<std::string> ChildArgs(const Options& o, const std::vector<Station>& stations, const std::vector<size_t>& group,
                                   const Files& f) {
  // The group shares one device, so the first station's stands for all, and it is COM1 in the
  // child.
  std::vector<std::string> a = {"--com1", stations[group.front()].device, "--no-config"};
  if (o.localEcho) a.push_back("--local-echo");
  if (o.eeprom) a.push_back("--eeprom");
  if (o.waitLock > 0) a.push_back("--wait-lock=" + std::to_string(o.waitLock));
  // Empty paths and digests are passed as empty words, since BatchLine finds its words by
  // position: five fixed ones, then four per station, so two stations make 13.
  a.insert(a.end(), {"--", kBatchLineCommand, f.paramsPath, f.paramsSha, f.programPath, f.programSha});
  for (size_t index : group) {
    const Station& st = stations[index];
    // The index is the one in the whole stations file; it comes back in the result line and tells
    // Batch which entry to fill.
    a.insert(a.end(), {std::to_string(index), st.name, std::to_string(st.baud), std::to_string(st.address)});
  }
  return a;
}

}  // namespace

int Batch(RunState& run, params::CatalogueState& cat, const Options& o) {
  const std::string& stationsPath = o.words[1];
  std::string text, reason;
  if (!ReadInputFile(stationsPath, text, reason)) return FailFile(run, InputName(stationsPath) + ": " + reason);
  std::vector<Station> stations;
  int badLine = 0;
  if (!ParseStations(text, stations, reason, badLine))
    return FailFile(run, InputName(stationsPath) + ": " + reason + "; no station started", badLine);
  Files f;
  std::string bytes;
  if (!o.batchParams.empty()) {
    // Parsed only to refuse a bad file early; of this load just the digest of the bytes is used
    // later.
    params::ParsedParameterFile file;
    if (LoadParameterInput(run, cat, o.batchParams, false, false, bytes, file) != kExitDone) return kExitUsage;
    f.paramsPath = o.batchParams;
    f.paramsSha = Sha256Hex(bytes);
  }
  if (!o.batchProgram.empty()) {
    program::ProgramState programState;  // checked here; each station reads its own copy
    if (LoadProgramInput(run, o.batchProgram, bytes, programState) != kExitDone) return kExitUsage;
    f.programPath = o.batchProgram;
    f.programSha = Sha256Hex(bytes);
  }
  // Tested before the first child starts, so that a bad report path does not show up only after
  // the drives have been written.
  if (!o.batchReport.empty()) {
    std::string why;
    if (!OutputWritable(o.batchReport, why)) return FailFile(run, "cannot write " + o.batchReport + ": " + why);
  }

  const std::vector<std::vector<size_t>> groups = GroupByDevice(stations);
  // Without --jobs there are as many children as devices: five stations on three devices run in
  // three processes.
  const size_t jobs = o.jobs > 0 ? static_cast<size_t>(o.jobs) : groups.size();
  std::vector<StationResult> results(stations.size());
  std::vector<bool> ended(stations.size(), false);
  size_t endedCount = 0, failedCount = 0;
  Channel channel;
  std::vector<Running> running;
  size_t nextGroup = 0;
  int interruptedBy = 0;

  // The first result of a station stands and later ones are ignored. The end event relies on this
  // when it offers a failure to every station of its group.
  auto finish = [&](size_t index, StationResult r) {
    if (ended[index]) return;
    ended[index] = true;
    ++endedCount;
    if (r.exit != kExitDone) ++failedCount;
    results[index] = r;
    const Station& st = stations[index];
    std::string line = "batch: " + st.name + " (" + st.device + ", drive " + std::to_string(st.address) + ") ";
    if (r.exit == kExitDone) line += "passed in " + Seconds(r.seconds) + " s";
    else line += "FAILED at " + r.step + " (" + r.kind + ")" + (r.message.empty() ? "" : ": " + r.message);
    line += " [" + std::to_string(endedCount) + " of " + std::to_string(stations.size()) + "]";
    if (r.exit == kExitDone) Note(run, line);
    else Error(run, line);
  };
  auto start = [&](size_t g) {
    std::string why;
    std::unique_ptr<platform::ChildProcess> child = platform::StartSelf(ChildArgs(o, stations, groups[g], f), why);
    if (!child) {
      // No entry in running and no end event come from this group, so its stations are finished
      // here, or the main loop would wait for them for ever.
      for (size_t index : groups[g]) finish(index, {kExitRefused, 0, "start", "usage", "cannot start a process for it: " + why});
      return;
    }
    Running r{g, std::move(child), {}};
    // The thread gets the object on the heap, whose address stays the same when r is moved into
    // the vector or the vector grows.
    platform::ChildProcess* raw = r.child.get();
    r.reader = std::thread(ReadChild, std::ref(*raw), g, std::ref(channel));
    running.push_back(std::move(r));
  };
  auto take = [&](const Event& e) {
    if (!e.end) {
      size_t index = 0;
      StationResult r;
      // A line that does not parse, or whose index is out of range, is passed over; its station is
      // then closed by the end event.
      if (ParseResultLine(e.line, index, r) && index < stations.size()) finish(index, r);
      return;
    }
    for (size_t k = 0; k < running.size(); ++k) {
      if (running[k].group != e.group) continue;
      // Returns at once or nearly so, as the end event is the last thing the thread pushes. Only
      // then may erase destroy the child.
      running[k].reader.join();
      running.erase(running.begin() + static_cast<long>(k));
      break;
    }
    // Stations the child ended without telling: it was interrupted, or it died.
    for (size_t index : groups[e.group]) {
      // 128 plus the signal number is how an interrupted process ends, e.g. 130 for SIGINT (2).
      if (e.exit >= 128) finish(index, {e.exit, 0, "interrupted", "interrupted", "not run to its end: the batch was interrupted"});
      else finish(index, {kExitRefused, 0, "lost", "lost", "its process ended (exit " + std::to_string(e.exit) + ") without a result"});
    }
  };
  // The lock is held for the swap only, so readers need not wait while take prints and joins.
  auto drain = [&]() {
    std::deque<Event> events;
    {
      std::lock_guard<std::mutex> lock(channel.mutex);
      events.swap(channel.events);
    }
    for (const Event& e : events) take(e);
  };

  try {
    // Both conditions count: a child may have told all its results and still have to be joined.
    while (endedCount < stations.size() || !running.empty()) {
      while (running.size() < jobs && nextGroup < groups.size()) start(nextGroup++);
      drain();
      if (endedCount == stations.size() && running.empty()) break;
      // The reader threads hand over the results; a signal ends this wait with Terminated.
      platform::Current().Pause(20);
    }
  } catch (const platform::Terminated& t) {
    interruptedBy = t.signal;
    // All children get the signal before the first join, so they wind down side by side. running
    // is cleared before drain, because take would otherwise join a reader a second time.
    for (Running& r : running) r.child->PassSignal(t.signal);
    for (Running& r : running) r.reader.join();
    for (Running& r : running) r.child.reset();
    running.clear();
    drain();
    // Groups from nextGroup on had no child, so no event will close them.
    for (size_t g = nextGroup; g < groups.size(); ++g)
      for (size_t index : groups[g]) finish(index, {128 + t.signal, 0, "not started", "interrupted", "the batch was interrupted before it"});
  }

  std::string report;
  for (size_t i = 0; i < stations.size(); ++i) report += ReportLine(stations[i], results[i], f) + "\n";
  bool reportWritten = true;
  if (!o.batchReport.empty()) reportWritten = WriteOutput(run, o.batchReport, report);
  // Thrown again only now, when each station has its line in the report.
  if (interruptedBy) throw platform::Terminated{interruptedBy};

  std::string failedNames, failedJson;
  for (size_t i = 0; i < stations.size(); ++i) {
    if (results[i].exit == kExitDone) continue;
    failedNames += (failedNames.empty() ? "" : " ") + stations[i].name;
    failedJson += std::string(failedJson.empty() ? "" : ", ") + JsonText(cp437::FromUtf8(stations[i].name));
  }
  const size_t passed = stations.size() - failedCount;
  SetResult(run, "\"stations\": " + std::to_string(stations.size()) + ", \"passed\": " + std::to_string(passed) +
            ", \"failed\": [" + failedJson + "]" +
            (o.batchReport.empty() ? "" : ", \"report\": " + JsonText(cp437::FromUtf8(o.batchReport))));
  // --quiet drops the summary only when nothing failed.
  if (!o.json && (!o.quiet || failedCount))
    Print(run, std::to_string(stations.size()) + " stations: " + std::to_string(passed) + " passed, " +
          std::to_string(failedCount) + " failed" + (failedNames.empty() ? "" : " (" + failedNames + ")"));
  // An unwritten report outranks the stations' results: the exit code is 2 even when all passed.
  if (!reportWritten) return kExitUsage;
  if (failedCount == 0) return kExitDone;
  // The batch's own failure, for the JSON document: the kind of the first station that failed.
  for (size_t i = 0; i < stations.size(); ++i) {
    // First in the order of the stations file, not in time. The exit stays kExitRefused whatever
    // the station's own code was.
    if (results[i].exit == kExitDone) continue;
    CommandError e;
    e.kind = KindNamed(results[i].kind);
    e.exit = kExitRefused;
    e.message = std::to_string(failedCount) + " of " + std::to_string(stations.size()) + " stations failed, the first " +
                stations[i].name + " at " + results[i].step;
    e.stoppedAt = stations[i].name;
    Fail(run, e);
    break;
  }
  return kExitRefused;
}

}  // namespace cli
