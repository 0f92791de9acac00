// The screens' view of the link: the Monitor window, the drive's error window, the failure
// boxes, the device and trace windows and the search window, each waiting for the key that
// closes it.
#pragma once
#include "link/transaction_view.h"

namespace drivelink {

class ScreenView final : public TransactionView {
 public:
  void MonitorOpened() override;
  void MonitorShown(std::string_view text) override;
  void MonitorClosed() override;
  void DriveMessage(int x2, int y2, const std::string& message, bool program) override;
  void CommandFailed(const TransactionFailure& failure) override;
  int ReplyFailed(const TransactionFailure& failure) override;
  void PortOpenFailed(int port, const std::string& reason) override;
  void TraceStopped(const std::string& text) override;
  void ScanNoDrive() override;
  void ScanStarted(unsigned rate) override;
  void ScanAddress(int address) override;
  void ScanFound(std::span<const uint8_t> addresses) override;
};

}  // namespace drivelink
