// What a command run tells and keeps: where its messages go, which failure its JSON document
// names, and that two runs in one process share none of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "link/link_state.h"

namespace {

using cli::CommandError;
using cli::ErrorKind;
using cli::RunState;

enum class Message { kError, kWarning, kNote };

void Tell(RunState& run, Message m, const std::string& text) {
  switch (m) {
    case Message::kError: cli::Error(run, text); break;
    case Message::kWarning: cli::Warning(run, text); break;
    case Message::kNote: cli::Note(run, text); break;
  }
}

struct RouteCase {
  const char* name;
  Message message;
  bool quiet;
  bool captured;
  const char* stderrText;  // what reaches stderr
  std::vector<std::string> kept;  // what the capture holds
};

class MessageRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(MessageRoute, GoesWhereTheRunSends) {
  const RouteCase& c = GetParam();
  RunState run;
  cli::SetQuiet(run, c.quiet);
  std::vector<std::string> sink;
  if (c.captured) cli::CaptureMessages(run, &sink);
  ::testing::internal::CaptureStderr();
  Tell(run, c.message, "P41 is out of range");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderrText);
  EXPECT_EQ(sink, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MessageRoute,
    ::testing::Values(
        RouteCase{"ErrorTold", Message::kError, false, false, "vexa: P41 is out of range\n", {}},
        // --quiet never hides a failure.
        RouteCase{"ErrorToldWhenQuiet", Message::kError, true, false, "vexa: P41 is out of range\n", {}},
        RouteCase{"ErrorOfAStationKept", Message::kError, false, true, "", {"P41 is out of range"}},
        RouteCase{"ErrorOfAQuietStationKept", Message::kError, true, true, "", {"P41 is out of range"}},
        RouteCase{"WarningTold", Message::kWarning, false, false, "vexa: warning: P41 is out of range\n", {}},
        RouteCase{"WarningDroppedWhenQuiet", Message::kWarning, true, false, "", {}},
        RouteCase{"WarningOfAStationDropped", Message::kWarning, false, true, "", {}},
        RouteCase{"NoteTold", Message::kNote, false, false, "vexa: P41 is out of range\n", {}},
        RouteCase{"NoteDroppedWhenQuiet", Message::kNote, true, false, "", {}},
        RouteCase{"NoteOfAStationDropped", Message::kNote, false, true, "", {}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

struct DocumentCase {
  const char* name;
  std::vector<CommandError> kept;
  int exit;
  const char* expected;  // the document without its version
};

// The document without its closing version member, which every document ends with.
std::string WithoutVersion(const std::string& doc) {
  const size_t at = doc.rfind(", \"version\": \"");
  if (at == std::string::npos || doc.substr(doc.size() - 2) != "\"}") return "no version member: " + doc;
  return doc.substr(0, at);
}

CommandError Kept(ErrorKind kind, int exit, const char* message) { return {kind, exit, message, {}, 0, {}, {}}; }

class Document : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(Document, NamesTheFailureThatExplainsTheExitCode) {
  const DocumentCase& c = GetParam();
  RunState run;
  std::vector<std::string> quietSink;  // the failures' messages are not the point here
  cli::CaptureMessages(run, &quietSink);
  for (const CommandError& e : c.kept) cli::Fail(run, e);
  const drivelink::LinkState link;
  EXPECT_EQ(WithoutVersion(cli::JsonDocument(run, link, c.exit)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Document,
    ::testing::Values(
        DocumentCase{"NothingFailed", {}, cli::kExitDone, "{\"ok\": true"},
        // A compare that found differences did its job.
        DocumentCase{"DifferencesOfACompare", {}, cli::kExitRefused, "{\"ok\": true"},
        DocumentCase{"BusyWithNothingKept", {}, cli::kExitBusy,
                     "{\"ok\": false, \"error\": {\"kind\": \"busy\", \"message\": \"\"}"},
        DocumentCase{"FirstOfTheExitCode",
                     {Kept(ErrorKind::kRefused, cli::kExitRefused, "refused"),
                      Kept(ErrorKind::kNoAnswer, cli::kExitNoDrive, "first unanswered"),
                      Kept(ErrorKind::kNoAnswer, cli::kExitNoDrive, "second unanswered")},
                     cli::kExitNoDrive,
                     "{\"ok\": false, \"error\": {\"kind\": \"no_answer\", \"message\": \"first unanswered\"}"},
        // A lost line explains the failures it caused, even when it was kept after them.
        DocumentCase{"LostLineExplainsTheSilence",
                     {Kept(ErrorKind::kNoAnswer, cli::kExitNoDrive, "unanswered"),
                      Kept(ErrorKind::kLost, cli::kExitNoDrive, "the connection was lost")},
                     cli::kExitNoDrive,
                     "{\"ok\": false, \"error\": {\"kind\": \"lost\", \"message\": \"the connection was lost\"}"},
        DocumentCase{"InterruptNamed",
                     {Kept(ErrorKind::kRefused, cli::kExitRefused, "refused"),
                      Kept(ErrorKind::kInterrupted, 130, "interrupted (SIGINT)")},
                     130, "{\"ok\": false, \"error\": {\"kind\": \"interrupted\", \"message\": \"interrupted (SIGINT)\"}"},
        // An exit code none of the kept failures leads to: the first one kept stands for it.
        DocumentCase{"FirstKeptForAnotherExitCode",
                     {Kept(ErrorKind::kBadFile, cli::kExitUsage, "bad file"),
                      Kept(ErrorKind::kRefused, cli::kExitRefused, "refused")},
                     cli::kExitNoDrive,
                     "{\"ok\": false, \"error\": {\"kind\": \"bad_file\", \"message\": \"bad file\"}"}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

// Two runs in one process (a test, a benchmark) each start clean: a failure, a result, the
// quiet flag, the capture and the device of one never show in the other.
TEST(RunStates, ShareNothing) {
  drivelink::LinkState link;
  RunState first;
  std::vector<std::string> sink;
  cli::SetQuiet(first, true);
  cli::CaptureMessages(first, &sink);
  cli::ChooseLink(first, link, [] {
    cli::Options o;
    o.noConfig = true;
    o.com1 = "/dev/ttyUSB7";
    return o;
  }());
  cli::Fail(first, Kept(ErrorKind::kNoAnswer, cli::kExitNoDrive, "drive 1 did not answer"));
  cli::SetResult(first, "\"P41\": \"1000\"");
  cli::SetProgress(first, "wrote 3 of 9 parameters", "P44");
  ASSERT_EQ(cli::DeviceName(first), "COM1 /dev/ttyUSB7");

  RunState second;
  ::testing::internal::CaptureStderr();
  cli::Warning(second, "told by the second run");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vexa: warning: told by the second run\n");
  EXPECT_EQ(sink, std::vector<std::string>{"drive 1 did not answer"});
  EXPECT_EQ(cli::FailureExit(second), cli::kExitDone);
  EXPECT_EQ(cli::ProgressDone(second), "");
  EXPECT_EQ(cli::DeviceName(second), "");
  EXPECT_EQ(WithoutVersion(cli::JsonDocument(second, link, cli::kExitDone)), "{\"ok\": true");
  // The first run still holds all of its own.
  EXPECT_EQ(cli::ErrorFor(first, cli::kExitNoDrive).message, "drive 1 did not answer");
  EXPECT_EQ(cli::ProgressAt(first), "P44");
}

}  // namespace
