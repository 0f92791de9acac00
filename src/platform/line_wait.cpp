// The one wait of the real backends: for a key, for bytes on a port, or a pause, on every system.
#include <algorithm>
#include <array>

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
    for (int i = 0; i < kSerialPorts; ++i) {
      Port& p = ports_[i];
      const bool watched = &p == port || (WatchesIdlePorts() && p.IsOpen() && !p.Full());
      entries[i] = watched ? p.AddTo(set) : WaitSet::kNone;
    }
    const bool fired = set.Wait(until);

    for (int i = 0; i < kSerialPorts; ++i) {
      if (i == serialPort || !set.Fired(entries[i])) continue;
      ports_[i].TakeEvents(set.Events(entries[i]));
      NoteLost(i);
    }
    if (port && set.Fired(entries[serialPort])) {
      // Only bytes for the tool end the wait: a telnet command or an adapter's copy of our own
      // byte does not.
      const bool readable = port->TakeEvents(set.Events(entries[serialPort]));
      NoteLost(serialPort);
      if (readable) return true;
    }
    KeysFired(set.Events(keys));
    if (MonotonicNowMs() >= deadlineMs) return KeyAtDeadline(forKey, fired);
  }
}

}  // namespace platform
