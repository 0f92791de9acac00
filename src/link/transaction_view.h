// What the link has to show the user while it talks to the drive, as the link reports it: the
// link draws nothing and reads no key. The screens' view (linkview/screen_view.h) draws the
// windows and waits for the keys that close them; the command mode's view records the failures;
// with no view installed nothing is shown and nothing is waited for.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/transaction.h"

namespace drivelink {

class TransactionView {
 public:
  virtual ~TransactionView() = default;

  // --- SendCommand (not called for a quiet one) ---
  // The Monitor window opens before the first character is sent and closes when the exchange
  // has ended, before any failure is told.
  virtual void MonitorOpened() {}
  // Characters for the Monitor window as they come: echoes, the answer, line breaks as CR LF.
  virtual void MonitorShown(std::string_view text) { (void)text; }
  virtual void MonitorClosed() {}

  // --- SendCommand and ReadReply ---
  // An error report of the drive ("*E12"), or a message of a program the tool started (program
  // true). The window's lower right corner is at (x2, y2); the reply's report is told for a
  // quiet command too.
  virtual void DriveMessage(int x2, int y2, const std::string& message, bool program) {
    (void)x2, (void)y2, (void)message, (void)program;
  }
  // A SendCommand that did not end done (not told for kOffline).
  virtual void CommandFailed(const TransactionFailure& failure) { (void)failure; }
  // A ReadReply that got no usable answer. Returns the key that closed its window (as
  // WaitAnyKey gives it), 0 for none.
  virtual int ReplyFailed(const TransactionFailure& failure) {
    (void)failure;
    return 0;
  }

  // --- the serial streams ---
  // The device behind COM1 (port 0) or COM2 (port 1) cannot be opened; told once per device
  // and run, with the reason in the user's words.
  virtual void PortOpenFailed(int port, const std::string& reason) { (void)port, (void)reason; }
  // The line trace has stopped because its file cannot be written (text: the file and why).
  virtual void TraceStopped(const std::string& text) { (void)text; }

  // --- ScanDrives (not called for a quiet one) ---
  // The two passes over the rates did not agree: no drive.
  virtual void ScanNoDrive() {}
  // A drive answers at rate: the addresses are searched next.
  virtual void ScanStarted(unsigned rate) { (void)rate; }
  virtual void ScanAddress(int address) { (void)address; }
  // The addresses that acknowledged, in the order found.
  virtual void ScanFound(std::span<const uint8_t> addresses) { (void)addresses; }
};

// The view link reports to, or one that shows nothing when it has none.
TransactionView& CurrentView(const LinkState& link);

// Sets link's view for this object's life and puts the one before back when it goes, also
// when an exception unwinds it: a link may outlive the view its user installed.
class ViewOnLink {
 public:
  ViewOnLink(LinkState& link, TransactionView& view) : link_(link), before_(link.view) { link.view = &view; }
  ~ViewOnLink() { link_.view = before_; }
  ViewOnLink(const ViewOnLink&) = delete;
  ViewOnLink& operator=(const ViewOnLink&) = delete;

 private:
  LinkState& link_;
  TransactionView* before_;
};

}  // namespace drivelink
