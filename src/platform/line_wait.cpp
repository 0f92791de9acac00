// The one wait of the real backends: for a key, for bytes on a port, or a pause, on every system.
#include <algorithm>

#include "platform/line_ports.h"
#include "platform/term_clock.h"
#include "platform/wait_set.h"

namespace platform {

// The ending signals and the keyboard take two entries at most.
static_assert(WaitSet::kCapacity >= 2 + kSerialPorts);

bool LinePortsBackend::Wait(int64_t deadlineMs, bool forKey, int serialPort) {
  Port* port = PortAt(serialPort);
  for (;;) {
    switch (BeforeWait(forKey)) {
      case KeyStep::kKeyThere:
        return true;
      case KeyStep::kLookAgain:
        continue;
      case KeyStep::kWait:
        break;
    }
    if (port && port->Ready()) return true;
    trace_.Idle(MonotonicNowMs());
    // A quiet transaction is written to the trace on time, not at the next line traffic.
    const int64_t until = std::min({deadlineMs, trace_.QuietAtMs(), KeysDueMs(forKey)});

    WaitSet set;
    const WaitSet::Entry keys = AddKeys(set, forKey);
    // Bytes of a port nobody waits on now are taken as they arrive where the system wants it
    // (and for the trace, which then has their time of arrival); they wait in the port for the
    // tool as they would in the driver, as many as its queue holds.
    std::array<WaitSet::Entry, kSerialPorts> entries;
    entries.fill(WaitSet::kNone);
    for (int i = 0; i < kSerialPorts; ++i) {
      Port& p = ports_[static_cast<size_t>(i)];
      if (&p == port || (WatchesIdlePorts() && p.IsOpen() && !p.Full())) entries[static_cast<size_t>(i)] = p.AddTo(set);
    }
    const bool fired = set.Wait(until);

    for (int i = 0; i < kSerialPorts; ++i) {
      const WaitSet::Entry e = entries[static_cast<size_t>(i)];
      if (i == serialPort || !set.Fired(e)) continue;
      ports_[static_cast<size_t>(i)].TakeEvents(set.Events(e));
      NoteLost(i);
    }
    if (port && set.Fired(entries[static_cast<size_t>(serialPort)])) {
      // Only bytes for the tool end the wait: a telnet command or an adapter's copy of our own
      // byte does not.
      const bool readable = port->TakeEvents(set.Events(entries[static_cast<size_t>(serialPort)]));
      NoteLost(serialPort);
      if (readable) return true;
    }
    KeysFired(set.Events(keys));
    if (MonotonicNowMs() >= deadlineMs) return KeyAtDeadline(forKey, fired);
  }
}

}  // namespace platform
