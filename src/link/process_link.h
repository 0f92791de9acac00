// Transitional: the one link of the process, under the names the callers still use, while the
// owned LinkState is handed down to them module by module.
#pragma once
#include <string>
#include <string_view>

#include "link/link_state.h"

namespace drivelink {

// Declared with its underlying type, so the functions below can return it without this header
// including link/transaction.h; the type given here has to stay the same as in the full definition
// there.
enum class LinkStatus : uint8_t;
// An incomplete type is enough to declare the by-value parameter of ScanDrives; a caller of that
// overload needs the full definition.
struct ScanSettings;

// Each reference below makes its own call during static initialisation, so they name one common
// state only if every call returns the same object, and that object must outlive them.
LinkState& ProcessLink();

// Bound once and never rebound: assigning to one of these names writes into the LinkState itself.
inline PortSettings& Port = ProcessLink().Port;
inline int& MaxScanAddress = ProcessLink().MaxScanAddress;
inline uint16_t& DriveAddress = ProcessLink().DriveAddress;
inline int& DriveCount = ProcessLink().DriveCount;
// Keeps the array bound in the type. Drive selection counts from entry 1, hence the extra element.
inline uint8_t (&DriveList)[kMaxDrives + 1] = ProcessLink().DriveList;
inline std::string (&DriveListTexts)[kMaxDrives + 1] = ProcessLink().DriveListTexts;
inline bool& LinkConfigured = ProcessLink().LinkConfigured;
inline bool& PortOpen = ProcessLink().PortOpen;
inline bool& DrivePresent = ProcessLink().DrivePresent;
inline bool& ProgramRunning = ProcessLink().ProgramRunning;
inline bool& InPositionShown = ProcessLink().InPositionShown;
inline uint8_t& LastKey = ProcessLink().LastKey;

void LinkDefaults();
void OpenComPort();
int ScanDrives();
int ScanDrives(bool quiet);
int ScanDrives(bool quiet, ScanSettings settings);
void RebuildDriveListTexts();
LinkStatus SendCommand(std::string_view command, bool quiet);
bool LastCommandUnanswered();
bool LastCommandAnsweredProgramMode();
bool LastReplyCut();
LinkStatus ReadReply(std::string_view command, std::string& reply);
int ReadFailureKey();
LinkStatus SendCommandNow(std::string_view command, int limitMs);
const std::string& MonitorText();
LinkStatus QueryValue(std::string_view name, std::string& value);
LinkStatus QueryNumber(std::string_view name, std::string& value);
LinkStatus PingDrive();
void ShowPositionStatus(int statusLevel, int errorLevel, int returnLevel);
void SelectDriveDialog(int x, int y, int infoLevel, int returnLevel, uint16_t fallback);
int LoadLinkConfig();
int ReadLinkConfig();
void SaveLinkConfig();
void ReadScanSettings();
bool BaudRateRejected();
void ResetTransaction();
void ResetDriveSelect();

}  // namespace drivelink
