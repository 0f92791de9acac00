// QueryValue and QueryNumber against a fuzzed drive. The same input is run twice: once through
// ReadReply for the raw answer, once through the query; the query's value must be the answer
// cut by the rules ("=" or an "ON"/"OFF" start, the line end removed, for a number the leading
// run of "-./0-9").
//
// Target bytes after the common header: n (0..15) and n bytes of the parameter name (n = 0:
// "P41"). Bit 5 of byte 0: QueryNumber instead of QueryValue.
#include <string>

#include "link/queries.h"
#include "link/transaction.h"
#include "support/drive_session.h"

namespace {

// The cut of a query answer, written from the rules rather than from the code.
std::string Cut(std::string value) {
  if (value.empty()) return value;
  size_t len = value.size();
  size_t k = 1;  // 1-based
  for (; k <= len; ++k) {
    char c = value[k - 1];
    char next = k < len ? value[k] : '\0';
    if (c == '=' || (c == 'O' && (next == 'N' || next == 'F'))) break;
  }
  if (k > len) k = len;
  char c = value[k - 1];
  char next = k < len ? value[k] : '\0';
  if (c == 'O' && (next == 'N' || next == 'F')) {
    if (k > 1) value.erase(0, k - 1);
  } else {
    value.erase(0, k);
  }
  value.resize(value.size() >= 2 ? value.size() - 2 : 0);
  return value;
}

std::string LeadingNumber(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && value[i] >= 0x2D && value[i] <= 0x39) ++i;
  return value.substr(0, i);
}

struct Run {
  drivelink::LinkStatus result;
  std::string text;
};

Run RunOnce(const uint8_t* data, size_t size, bool raw) {
  fuzz::Input in(data, size);
  fuzz::DriveSession s(in);
  bool number = (s.targetBits & 1) != 0;
  size_t n = in.Byte() % 16;
  std::string name = n ? std::string(in.Bytes(n)) : std::string("P41");
  s.AttachDrive(in);
  std::string command = "#" + name + "?\r";

  s.Begin();
  Run r{drivelink::kDone, "unchanged"};
  if (raw) {
    r.result = drivelink::ReadReply(s.session.link, command, r.text);
  } else if (number) {
    r.result = drivelink::QueryNumber(s.session.link, name, r.text);
  } else {
    r.result = drivelink::QueryValue(s.session.link, name, r.text);
  }
  FUZZ_CHECK(r.result == drivelink::kDone || r.result == drivelink::kNoAnswer,
             "result other than done or no answer while on-line");
  s.End(command, fuzz::TimeBoundMs(static_cast<int64_t>(command.size()) + 1024 + 2, 3));
  if (!raw && r.result == drivelink::kDone && number) {
    FUZZ_CHECK(LeadingNumber(r.text) == r.text, "a number holds more than its leading run");
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run raw = RunOnce(data, size, true);
  Run query = RunOnce(data, size, false);
  FUZZ_CHECK(raw.result == query.result, "the query and its transaction disagree on the result");
  if (query.result != drivelink::kDone) {
    FUZZ_CHECK(query.text == raw.text, "a failed query does not return the answer as read");
    return 0;
  }
  bool number = size > 0 && ((data[0] >> 5) & 1) != 0;
  std::string expected = Cut(raw.text);
  if (number) expected = LeadingNumber(expected);
  FUZZ_CHECK(query.text == expected, "the value is not the answer cut by the rules");
  return 0;
}
