// Row 25 below the menu bar: the COM port and its device, the baud rate and the drive, shown
// while the bar waits with nothing open, gone while a pull-down or a screen is open, and up to
// date after every change of the link.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app_scenario.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "platform/screen.h"
#include "ui/window_stack.h"

namespace app_test {
namespace {

constexpr uint8_t kScanDownKey = kScanDown;

std::string Padded(const std::string& text) { return (text + std::string(80, ' ')).substr(0, 80); }

std::string Config(const char* base, unsigned baud) {
  return std::string("[auto search limit address]\r\n1\r\n\r\n[Interface Parameter]\r\n") + base + "\r\n" +
         std::to_string(baud) + "\r\n1\r\n1\r\n";
}

class StatusLine : public AppScenario {
 protected:
  void ExpectLine(const std::string& text) {
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    EXPECT_EQ(h.Row(25), Padded(text)) << h.Dump();
    EXPECT_EQ(platform::ScreenAttr(1, 25), 0x30);
    EXPECT_EQ(platform::ScreenAttr(80, 25), 0x30);
  }
  void ExpectNoLine() {
    EXPECT_EQ(h.Row(25), std::string(80, ' ')) << h.Dump();
    EXPECT_EQ(platform::ScreenAttr(1, 25), 0x07);
  }
};

struct StartCase {
  const char* name;
  std::string answer;
  std::string config;  // VEXA.CFG, empty for none
  int port;            // the port whose device is named
  std::string device;
  std::string line;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StatusLineAtStart : public StatusLine, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StatusLineAtStart, ShowsTheLinkBelowTheBar) {
  const StartCase& c = GetParam();
  h.line.AddDrive(1, 9600);
  if (!c.config.empty()) h.dir.Write("VEXA.CFG", c.config);
  h.vb.SetSerialDevice(c.port, c.device);
  StartWith(c.answer);
  Step([&] {
    ExpectLine(c.line);
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
}

const std::string kLongPath = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-with-a-very-long-name";

INSTANTIATE_TEST_SUITE_P(
    Starts, StatusLineAtStart,
    ::testing::Values(
        StartCase{"SearchFindsDrive1", "1", "", 0, "/dev/ttyUSB0", " COM1 /dev/ttyUSB0   9600 Baud   Antrieb 1"},
        StartCase{"ConfigFile", "2", Config("$3F8", 9600), 0, "/dev/ttyUSB0",
                  " COM1 /dev/ttyUSB0   9600 Baud   Antrieb 1"},
        StartCase{"NoDriveOverTheNetwork", "3", "", 0, "rfc2217:10.0.0.17:2001",
                  " COM1 rfc2217:10.0.0.17:2001   1200 Baud   kein Antrieb"},
        // A path too long for the row keeps its end.
        StartCase{"LongDevicePath", "3", "", 0, kLongPath,
                  " COM1 ..." + kLongPath.substr(kLongPath.size() - 44) + "   1200 Baud   kein Antrieb"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StatusLine, GoneWhileAPullDownIsOpenAndBackAfterIt) {
  StartWith("3");
  Step([&] {
    ExpectLine(" COM1 /dev/ttyS0   1200 Baud   kein Antrieb");
    h.vb.Keys("P");
  });
  Step([&] {
    ASSERT_EQ(ui::TopLevel(), 1) << h.Dump();  // the Parameter pull-down
    ExpectNoLine();
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectLine(" COM1 /dev/ttyS0   1200 Baud   kein Antrieb");
    h.vb.ExtendedKey(kScanPgUp);
    h.vb.Keys("\r");
  });
  Step([&] {
    ASSERT_EQ(ui::TopLevel(), 1) << h.Dump();  // the File pull-down
    ExpectNoLine();
    h.vb.Keys("E\r");
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
}

// The link set by hand, then the other port chosen in the options: the line follows each change.
TEST_F(StatusLine, FollowsTheLinkDialogAndTheOptions) {
  h.line.AddDrive(1, 9600);
  StartWith("3");
  Step([&] {
    ExpectLine(" COM1 /dev/ttyS0   1200 Baud   kein Antrieb");
    h.vb.Keys("P\r");  // Parameter -> "Schnittstelle  "
  });
  Step([&] {
    // The link dialog: "Manuell Einstellen", 9600 (the fourth rate), address 1.
    ExpectNoLine();
    h.vb.ExtendedKey(kScanDownKey);
    h.vb.Keys("\r");
    for (int i = 0; i < 3; ++i) h.vb.ExtendedKey(kScanDownKey);
    h.vb.Keys("\r");
  });
  Type("1\r");
  Step([&] {
    ASSERT_EQ(ui::TopLevel(), 1) << h.Dump();  // the pull-down again
    EXPECT_EQ(h.link.DrivePresent, 1);
    ExpectNoLine();
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectLine(" COM1 /dev/ttyS0   9600 Baud   Antrieb 1");
    h.vb.Keys("O");  // Optionen -> "Adresse Schnittstelle" -> COM2
    h.vb.ExtendedKey(kScanDownKey);
    h.vb.Keys("\r");
    h.vb.ExtendedKey(kScanDownKey);
    h.vb.Keys("\r");
  });
  Step([&] {
    EXPECT_EQ(h.link.Port.Base, 0x2F8);
    ExpectLine(" COM2 /dev/ttyS1   9600 Baud   kein Antrieb");
    h.vb.ExtendedKey(kScanPgUp);
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
}

// The jog screen covers the row while it is open; a drive lost there is shown on return.
TEST_F(StatusLine, GoneInTheJogScreenAndUpdatedWhenTheDriveIsLost) {
  sim::Drive& drive = h.line.AddDrive(1, 9600);
  h.dir.Write("VEXA.CFG", Config("$3F8", 9600));
  StartWith("2");
  Step([&] {
    ExpectLine(" COM1 /dev/ttyS0   9600 Baud   Antrieb 1");
    int64_t now = h.vb.NowMs();
    h.vb.Keys("M");
    h.vb.At(now + 1000, [&] {
      EXPECT_FALSE(h.ScreenHas("Baud")) << h.Dump();
      drive.faults.silent = true;
    });
    // The failed query's "Fehler Lesen" window (one or two) takes a key.
    h.vb.KeysAt(now + 4000, "  ");
    h.vb.KeysAt(now + 8000, "\x1b");  // off-line: no save questions
  });
  Step([&] {
    ExpectLine(" COM1 /dev/ttyS0   9600 Baud   kein Antrieb");
    h.vb.ExtendedKey(kScanPgUp);
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
}

}  // namespace
}  // namespace app_test
