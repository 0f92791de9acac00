/*
 * Turns each byte the tool sends into the timed bytes the drives answer with. Receive brings the
 * drives up to the present, adds the byte to the pending command of each drive that hears it, lets
 * one of them echo it and, at a CR, settles who is addressed and replies. Echoes, replies and
 * messages all go through Send, which pushes forward the drive's txFreeUs_ and the shared
 * busyUntilUs_ that holds messages back. Receive and Advance then put the bytes they appended in
 * time order.
 */
#include "sim/line.h"

#include <algorithm>

#include "sim/drive_reply.h"
#include "sim/timing.h"

namespace sim {

namespace {

// Longest command a drive buffers; the rest of a runaway line is dropped (still echoed).
constexpr size_t kCommandBuffer = 4096;

std::string EarlyAckBytes(EarlyAck form, uint8_t echo) {
  switch (form) {
    case EarlyAck::kWellFormed: return std::string("ok0\n\r") + static_cast<char>(echo);
    case EarlyAck::kNoK: return "ox";
    case EarlyAck::kBadDigit: return "ok5";
    case EarlyAck::kNoLf: return "ok0x";
    case EarlyAck::kNoCr: return "ok0\nx";
    case EarlyAck::kNone: break;
  }
  return {};
}

}  // namespace

Drive& Line::AddDrive(int address, unsigned baud) {
  if (Drive* d = FindDrive(address)) {
    d->SetBaud(baud);
    return *d;
  }
  // Asked before the new drive is stored, or it would find itself and never start selected.
  bool firstAtRate = std::none_of(drives_.begin(), drives_.end(),
                                  [&](const auto& d) { return d->Baud() == baud; });
  drives_.push_back(std::make_unique<Drive>(address, baud));
  drives_.back()->selected_ = firstAtRate;
  return *drives_.back();
}

Drive* Line::FindDrive(int address) {
  for (auto& d : drives_) {
    if (d->Address() == address) return d.get();
  }
  return nullptr;
}

bool Line::RemoveDrive(int address) {
  auto it = std::find_if(drives_.begin(), drives_.end(), [&](const auto& d) { return d->Address() == address; });
  if (it == drives_.end()) return false;
  drives_.erase(it);
  return true;
}

void Line::ClearReceived() {
  received_.clear();
  commands_.clear();
}

// Each byte is stamped with its completion time. With charUs 1000, byteDelayUs 200, an idle
// transmitter and earliestUs 5000, two bytes start at 5200 and 6400 and are stamped 6200 and 7400.
void Line::Send(Drive& d, const std::string& bytes, int64_t earliestUs, const platform::SerialLine& line,
                std::vector<platform::LineByte>& out) {
  int64_t charUs = CharTimeUs(d.Baud());
  for (char c : bytes) {
    int64_t start = std::max(earliestUs, d.txFreeUs_) + d.faults.byteDelayUs;
    d.txFreeUs_ = start + charUs;
    busyUntilUs_ = std::max(busyUntilUs_, d.txFreeUs_);
    // At another rate the tool's UART would only see framing errors: nothing usable arrives.
    if (line.baud == d.Baud() && !d.faults.silent) out.push_back({d.txFreeUs_, static_cast<uint8_t>(c)});
  }
}

void Line::Echo(Drive& d, uint8_t byte, int index, int64_t nowUs, const platform::SerialLine& line,
                std::vector<platform::LineByte>& out) {
  const DriveFaults& f = d.faults;
  // index counts from the "#", so in "#1P5" a faultIndex of 2 hits the P; a negative one matches
  // at any position. Once the command is dropped nothing hits, and later bytes get their plain
  // echo.
  bool hit = d.rx_.faultsActive && !d.rx_.dropped && (f.faultIndex < 0 || f.faultIndex == index);
  if (hit && !f.errorInEcho.empty()) {
    Send(d, reply::Error(f.errorInEcho), nowUs, line, out);
    d.rx_.dropped = true;
  } else if (hit && f.earlyAck != EarlyAck::kNone) {
    Send(d, EarlyAckBytes(f.earlyAck, byte), nowUs, line, out);
  } else if (hit && f.wrongEcho != 0) {
    Send(d, std::string(1, f.wrongEcho), nowUs, line, out);
  } else if (!(hit && f.noEcho)) {
    Send(d, std::string(1, static_cast<char>(byte)), nowUs, line, out);
  }
}

void Line::Reply(Drive& d, std::string reply, int64_t nowUs, const platform::SerialLine& line,
                 std::vector<platform::LineByte>& out) {
  const DriveFaults& f = d.faults;
  if (d.rx_.faultsActive) {
    if (!f.replyError.empty()) {
      reply = reply::Error(f.replyError);
    } else if (f.closingReply) {
      reply = *f.closingReply;
    } else if (f.programModeAnswer) {
      reply = reply::ProgramMode();
    }
  }
  // Counting from txFreeUs_ starts the latency after the CR echo that Receive queued just before,
  // not inside it.
  Send(d, reply, std::max(nowUs, d.txFreeUs_) + kReplyLatencyUs + f.replyDelayUs, line, out);
}

void Line::BeginCommand(Drive& d, int64_t nowUs) {
  d.rx_ = {};
  d.rx_.started = true;
  d.rx_.lastByteUs = nowUs;
  // Settled once for the whole command; EndCommand moves the counters. With faultSkip 1 and
  // faultTimes 2 the first command is normal, the next two are faulty and the fourth is normal
  // again. A negative faultTimes is not counted down and keeps the faults on.
  d.rx_.faultsActive = d.faults.faultSkip == 0 && d.faults.faultTimes != 0;
}

void Line::EndCommand(Drive& d) {
  if (d.faults.faultSkip > 0) {
    --d.faults.faultSkip;
  } else if (d.faults.faultTimes > 0) {
    --d.faults.faultTimes;
  }
  d.rx_ = {};
}

void Line::CatchUp(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) {
  nowUs_ = std::max(nowUs_, nowUs);
  for (auto& d : drives_) d->CatchUp(nowUs);
  SendMessages(nowUs, line, out);
}

void Line::SendMessages(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) {
  for (auto& d : drives_) {
    auto& messages = d->messages_;
    if (d->faults.silent) {
      messages.clear();
      continue;
    }
    // Tested once per drive, so its backlog goes out in one run; the Send below moves
    // busyUntilUs_, which the next drive's test then sees.
    if (!MessageMayStart(busyUntilUs_, nowUs) || !d->Idle(nowUs)) continue;
    while (!messages.empty() && messages.front().readyUs <= nowUs) {
      // From now on: the line has been quiet, whenever the message was ready.
      Send(*d, messages.front().bytes, nowUs, line, out);
      messages.erase(messages.begin());
    }
  }
}

void Line::Receive(uint8_t byte, const platform::SerialLine& line, int64_t nowUs,
                   std::vector<platform::LineByte>& out) {
  size_t mark = out.size();
  received_ += static_cast<char>(byte);
  // The byte has been on the line since its start bit: no message starts into it, also not one
  // that fell due while it came in.
  busyUntilUs_ = std::max(busyUntilUs_, nowUs);
  CatchUp(nowUs, line, out);

  std::vector<Drive*> hearers;
  for (auto& d : drives_) {
    if (!d->faults.silent && d->Baud() == line.baud) hearers.push_back(d.get());
  }
  if (!hearers.empty()) {
    Drive& first = *hearers.front();
    // Stored before the loop, where EndCommand wipes the text. The first hearer stands for all,
    // giving one entry however many drives listen.
    if (byte == '#' && first.rx_.started && !first.rx_.command.empty()) commands_.push_back(first.rx_.command);
    for (Drive* h : hearers) {
      if (byte == '#' && h->rx_.started) EndCommand(*h);
      if (!h->rx_.started) BeginCommand(*h, nowUs);
      h->rx_.lastByteUs = nowUs;
      ++h->rx_.chars;
      if (byte != '\r' && h->rx_.command.size() < kCommandBuffer) h->rx_.command += static_cast<char>(byte);
    }
    auto selected = std::find_if(hearers.begin(), hearers.end(), [](Drive* d) { return d->selected_; });
    if (byte != '\r') {
      Drive* echoer = selected != hearers.end()
                          ? *selected
                          : *std::min_element(hearers.begin(), hearers.end(), [](Drive* a, Drive* b) {
                              return a->Address() < b->Address();
                            });
      Echo(*echoer, byte, echoer->rx_.chars - 1, nowUs, line, out);
    } else {
      std::string command = first.rx_.command;
      commands_.push_back(command);
      Drive* target = selected != hearers.end() ? *selected : nullptr;
      bool addressOnly = false;
      if (command.size() >= 2 && command[0] == '#' && command[1] >= '0' && command[1] <= '9') {
        size_t end = 1;
        long address = 0;
        while (end < command.size() && command[end] >= '0' && command[end] <= '9') {
          // The value stops growing at six digits, so a long run of digits cannot overflow it; the
          // rest are still skipped.
          if (address < 100000) address = address * 10 + (command[end] - '0');
          ++end;
        }
        target = nullptr;
        for (Drive* h : hearers) {
          // The selection outlasts this command. With an absent address no drive matches, which
          // leaves the rate with none selected and target null.
          h->selected_ = h->Address() == address;
          if (h->selected_) target = h;
        }
        // For "#12P5?" end is 3 and the drive executes "#P5?"; for "#12" end is the full size and
        // the answer is a bare acknowledgement.
        addressOnly = end == command.size();
        command = "#" + command.substr(end);
      }
      if (target) {
        Echo(*target, byte, target->rx_.chars - 1, nowUs, line, out);
        if (!target->rx_.dropped) {
          // Execute runs before Reply looks at the faults, so a command whose answer gets replaced
          // has still been passed to the drive; a drop during the CR echo skips both.
          Reply(*target, addressOnly ? reply::Ack() : target->Execute(command, nowUs), nowUs, line, out);
        }
      }
      // Drives that were not addressed heard the command too, so their fault counters also move
      // on.
      for (Drive* h : hearers) EndCommand(*h);
    }
  }
  // Each drive keeps its own transmit clock, so bytes can be appended out of time order; entries
  // before mark are left alone.
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(mark), out.end(),
                   [](const platform::LineByte& a, const platform::LineByte& b) { return a.atUs < b.atUs; });
}

void Line::Advance(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) {
  size_t mark = out.size();
  CatchUp(nowUs, line, out);
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(mark), out.end(),
                   [](const platform::LineByte& a, const platform::LineByte& b) { return a.atUs < b.atUs; });
}

int64_t Line::NextEventUs() const {
  int64_t next = motion::kOpenEnded;
  for (const auto& d : drives_) next = std::min(next, d->NextEventUs(busyUntilUs_, nowUs_));
  return next;
}

}  // namespace sim
