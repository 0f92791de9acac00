/*
 * Holds one link for the whole process and offers the link functions without a link argument. Each
 * such overload passes that shared object on to the function of the same name that takes a
 * LinkState, and returns its result unchanged. Settings, drive list, streams and last results are
 * therefore common to all these callers: what one call leaves behind, the next one finds. The two
 * resets at the end work on the shared object directly.
 */
#include "link/process_link.h"

#include "link/drive_select.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"

namespace drivelink {

// The object is built on the first call and lives until the program ends; the reference returned
// always names that same object, so changes made through it show in every overload below.
LinkState& ProcessLink() {
  static LinkState link;
  return link;
}

void LinkDefaults() { LinkDefaults(ProcessLink()); }
void OpenComPort() { OpenComPort(ProcessLink()); }
int ScanDrives() { return ScanDrives(ProcessLink()); }
// Passes no ScanSettings, so the defaults hold: search limit and interface both come from
// VEXA.CFG.
int ScanDrives(bool quiet) { return ScanDrives(ProcessLink(), quiet); }
int ScanDrives(bool quiet, ScanSettings settings) { return ScanDrives(ProcessLink(), quiet, settings); }
void RebuildDriveListTexts() { RebuildDriveListTexts(ProcessLink()); }
LinkStatus SendCommand(std::string_view command, bool quiet) { return SendCommand(ProcessLink(), command, quiet); }
bool LastCommandUnanswered() { return LastCommandUnanswered(ProcessLink()); }
bool LastCommandAnsweredProgramMode() { return LastCommandAnsweredProgramMode(ProcessLink()); }
bool LastReplyCut() { return LastReplyCut(ProcessLink()); }
LinkStatus ReadReply(std::string_view command, std::string& reply) { return ReadReply(ProcessLink(), command, reply); }
int ReadFailureKey() { return ReadFailureKey(ProcessLink()); }
LinkStatus SendCommandNow(std::string_view command, int limitMs) { return SendCommandNow(ProcessLink(), command, limitMs); }
const std::string& MonitorText() { return MonitorText(ProcessLink()); }
LinkStatus QueryValue(std::string_view name, std::string& value) { return QueryValue(ProcessLink(), name, value); }
LinkStatus QueryNumber(std::string_view name, std::string& value) { return QueryNumber(ProcessLink(), name, value); }
LinkStatus PingDrive() { return PingDrive(ProcessLink()); }
void ShowPositionStatus(int statusLevel, int errorLevel, int returnLevel) {
  ShowPositionStatus(ProcessLink(), statusLevel, errorLevel, returnLevel);
}
void SelectDriveDialog(int x, int y, int infoLevel, int returnLevel, uint16_t fallback) {
  SelectDriveDialog(ProcessLink(), x, y, infoLevel, returnLevel, fallback);
}
int LoadLinkConfig() { return LoadLinkConfig(ProcessLink()); }
int ReadLinkConfig() { return ReadLinkConfig(ProcessLink()); }
void SaveLinkConfig() { SaveLinkConfig(ProcessLink()); }
void ReadScanSettings() { ReadScanSettings(ProcessLink()); }
bool BaudRateRejected() { return BaudRateRejected(ProcessLink()); }
// Clears the drive flags and the last results only. Port, drive list, view and the takeovers count
// stay, so an open port remains open.
void ResetTransaction() {
  LinkState& link = ProcessLink();
  link.DrivePresent = false;
  link.ProgramRunning = false;
  link.last = TransactionResults{};
}
void ResetDriveSelect() {
  LinkState& link = ProcessLink();
  link.InPositionShown = false;
  // '~' means no key is pending, the same value a fresh LinkState starts with.
  link.LastKey = '~';
}

}  // namespace drivelink
