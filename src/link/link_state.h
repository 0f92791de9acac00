// What the link carries between calls: the port settings, the drive list, whether a drive
// answers, and what the last transaction left for its caller. The application owns one (the
// screens' session, a command's run, a test's fixture) and hands it to the code that uses it;
// a fresh object is a link as at start, port closed and no drive present.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "link/com_streams.h"

namespace drivelink {

class TransactionView;

struct PortSettings {
  uint16_t Base = 0x3F8;
  std::string BaseText = "$3F8";
  unsigned Baud = 1200;
  uint8_t DataBits = 8;
  char Parity = 'N';
  uint8_t StopCode = 1;
};

constexpr int kMaxDrives = 254;

// What the last SendCommand / ReadReply left behind, for callers that ask after the call.
struct TransactionResults {
  std::string monitorText;   // what the last SendCommand wrote into its Monitor window
  int readFailureKey = 0;    // the key that closed the last ReadReply's failure window
  bool unanswered = false;   // a character wait of the last SendCommand ran out
  bool programMode = false;  // the last SendCommand was closed by "pgm"
  bool replyCut = false;     // the last ReadReply's answer was longer than a text holds
};

// An item of VEXA.CFG that the file cannot hold (link_config.h).
struct ConfigWarning {
  enum Item { kLimit, kBaud, kCount, kAddress } item;
  std::string word;  // the item as the file holds it, control bytes as \xNN
  std::string text;  // "VEXA.CFG: ..."
};

struct LinkState {
  PortSettings Port;
  int MaxScanAddress = 10;
  uint16_t DriveAddress = 0;
  int DriveCount = 0;
  uint8_t DriveList[kMaxDrives + 1] = {};  // entries 1..DriveCount
  std::string DriveListTexts[kMaxDrives + 1];
  bool LinkConfigured = false;
  bool PortOpen = false;

  bool DrivePresent = false;
  bool ProgramRunning = false;

  // The position status line shows "in position" (shown once until the drive leaves it).
  bool InPositionShown = false;
  // The key character last read by the jog screen and the program editor; "~" = none pending.
  uint8_t LastKey = '~';

  // The last reading of VEXA.CFG found a baud rate line it could not take.
  bool baudRejected = false;
  // The items the readings of VEXA.CFG could not take since TakeConfigWarnings, each once.
  std::vector<ConfigWarning> configWarnings;

  TransactionResults last;
  // Counts the commands SendCommandNow sent, so that a transaction whose wait it interrupted
  // sees that the line was taken from it.
  unsigned takeovers = 0;

  // What the link reports to while it talks to the drive (the screens' windows, the command
  // mode's record); nullptr: nothing is shown and no key is waited for. Not owned: whoever sets
  // it takes it off again before the view goes.
  TransactionView* view = nullptr;

  // The serial streams the link talks on (com_port.h).
  ComStreams streams;
};

}  // namespace drivelink
