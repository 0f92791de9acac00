/*
 * Parses the drive's closing reply character by character, passing accepted parts to the display
 * as it goes, so a reply that breaks off may already be partly shown. next must be set, as it is
 * called without a check.
 */
#include "link/closing_reply.h"

namespace drivelink {
namespace {

constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;

void Show(const ReplyChars& chars, std::string_view text) {
  if (chars.show) chars.show(text);
}

}  // namespace

OkTail ReadOkTail(const ReplyChars& chars) {
  Show(chars, "o");
  if (chars.next() != 'k') return OkTail::kNoK;
  Show(chars, "k");
  const uint8_t digit = chars.next();
  if (digit < '0' || digit > '4') return OkTail::kNoDigit;
  if (chars.next() != kLf) return OkTail::kNoLf;
  if (chars.next() != kCr) return OkTail::kNoCr;
  Show(chars, "\r\n");
  return OkTail::kWhole;
}

ClosingReply ReadClosingReply(const ReplyChars& chars) {
  if (chars.next() != kLf) return ClosingReply::kBroken;
  const uint8_t first = chars.next();
  if (first == 'o') {
    // The "o" is already consumed but not yet shown; ReadOkTail shows it.
    if (ReadOkTail(chars) != OkTail::kWhole) return ClosingReply::kBroken;
    Show(chars, "\r");
    return ClosingReply::kOk;
  }
  if (first == 'p') {
    Show(chars, "p");
    if (chars.next() != 'g') return ClosingReply::kBroken;
    Show(chars, "g");
    if (chars.next() != 'm') return ClosingReply::kBroken;
    Show(chars, "m");
    // The || keeps the order: without the LF, no CR is waited for.
    if (chars.next() != kLf || chars.next() != kCr) return ClosingReply::kBroken;
    return ClosingReply::kProgramMode;
  }
  if (first == kCr) return ClosingReply::kReport;
  return ClosingReply::kBroken;
}

}  // namespace drivelink
