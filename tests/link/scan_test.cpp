// The drive search against simulated drives: the two rate passes, the address scan and its
// window, the results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_settings.h"
#include "link/transaction.h"
#include "link_fixture.h"
#include "sim/line.h"

namespace linktest {
namespace {

using namespace drivelink;

// The rows 11 to 13 of the search window (inner columns 31 to 47), whenever they changed.
class Scan : public LinkTest {
 protected:
  void RecordSearchWindow(int64_t untilMs) {
    for (int64_t t = 0; t <= untilMs; t += 50) {
      h.vb.At(t, [this] {
        std::vector<std::string> rows;
        for (int row = 11; row <= 13; ++row) rows.push_back(platform::ScreenRow(row).substr(30, 17));
        if (frames.empty() || frames.back() != rows) frames.push_back(rows);
      });
    }
  }
  bool Shown(const std::vector<std::string>& rows) const {
    for (const auto& f : frames)
      if (f == rows) return true;
    return false;
  }
  static std::string Pad(std::string s) { return s + std::string(17 - s.size(), ' '); }
  std::string Addressed() const {  // the address commands sent after the twelve probes
    return h.vb.Sent(0).substr(12);
  }
  std::vector<std::vector<std::string>> frames;
};

TEST_F(Scan, DriveOnlyAt9600) {
  h.line.AddDrive(1, 9600);
  RecordSearchWindow(60000);
  EXPECT_EQ(ScanDrives(h.link), 0);
  EXPECT_EQ(h.link.Port.Baud, 9600u);
  EXPECT_EQ(h.vb.Line(0).baud, 9600u);
  EXPECT_EQ(h.link.DrivePresent, 1);
  ASSERT_EQ(h.link.DriveCount, 1);
  EXPECT_EQ(h.link.DriveList[1], 1);
  EXPECT_EQ(h.link.DriveListTexts[1], "1");
  EXPECT_EQ(h.vb.Sent(0).substr(0, 12), std::string(12, '#'));
  EXPECT_EQ(Addressed(), "#0\r#1\r#2\r#3\r#4\r#5\r#6\r#7\r#8\r#9\r#10\r") << "0 to 10 without a file";
  EXPECT_TRUE(Shown({Pad("Baudrate: 9600"), Pad("  Bitte warten"), Pad("")}));
  EXPECT_TRUE(Shown({Pad("Baudrate: 9600"), Pad("  Bitte warten"), Pad("scan Adresse:10")}));
  EXPECT_TRUE(Shown({Pad("Baudrate: 9600"), Pad(""), Pad("Adresse :1")}));
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_TRUE(waits.empty());
}

TEST_F(Scan, DrivesOneAndFive) {
  h.line.AddDrive(1, 9600);
  h.line.AddDrive(5, 9600);
  RecordSearchWindow(60000);
  EXPECT_EQ(ScanDrives(h.link), 0);
  ASSERT_EQ(h.link.DriveCount, 2);
  EXPECT_EQ(h.link.DriveList[1], 1);
  EXPECT_EQ(h.link.DriveList[2], 5);
  EXPECT_EQ(h.link.DriveListTexts[2], "5");
  EXPECT_TRUE(Shown({Pad("Baudrate: 9600"), Pad(""), Pad("Adresse :1,5")}));
  // The result stays 8 s; the window is gone afterwards.
  EXPECT_EQ(platform::ScreenRow(13).substr(30, 17), std::string(17, ' '));
}

// Rate A 4800, rate B none (1): they do not agree.
TEST_F(Scan, RateOnlyInPassA) {
  sim::Drive& d = h.line.AddDrive(1, 4800);
  h.vb.At(1300, [&d] { d.faults.silent = true; });
  h.link.Port.Baud = 19200;  // the rate before the search
  Answer("x");
  EXPECT_EQ(ScanDrives(h.link), 2);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].Cut(11, 11, 25), "kein Antrieb   ") << waits[0].Dump();
  EXPECT_EQ(waits[0].Cut(12, 11, 25), "  vorhanden    ");
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(h.link.Port.Baud, 19200u) << "back to the rate before the search";
  EXPECT_EQ(h.vb.Line(0).baud, 19200u);
  EXPECT_EQ(h.vb.Sent(0), std::string(12, '#')) << "no address is tried";
}

TEST_F(Scan, NoDriveAtAll) {
  Answer("x");
  EXPECT_EQ(ScanDrives(h.link), 2);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_TRUE(waits[0].Has("kein Antrieb"));
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(h.link.Port.Baud, 1200u);
}

TEST_F(Scan, RateButNoAddress) {
  h.line.AddDrive(50, 2400);
  RecordSearchWindow(60000);
  EXPECT_EQ(ScanDrives(h.link), 1);
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(h.link.DriveCount, 0);
  EXPECT_EQ(h.link.Port.Baud, 2400u);
  EXPECT_TRUE(Shown({Pad("Baudrate: 2400"), Pad(""), Pad("Adresse :")}));
}

TEST_F(Scan, SearchLimitComesFromTheFile) {
  h.dir.Write("VEXA.CFG", "[auto search limit address]\r\n3\r\n\r\n[Interface Parameter]\r\n$3F8\r\n4800\r\n0\r\n");
  h.line.AddDrive(2, 38400);
  EXPECT_EQ(ScanDrives(h.link), 0);
  EXPECT_EQ(h.link.MaxScanAddress, 3);
  EXPECT_EQ(Addressed(), "#0\r#1\r#2\r#3\r");
  EXPECT_EQ(h.link.Port.Baud, 38400u) << "the file's rate is not used by the search";
  EXPECT_EQ(h.link.DriveList[1], 2);
}

// A search limit of 255 from the file can find more drives than the list holds: the first 254
// are kept.
TEST_F(Scan, MoreDrivesThanTheListHolds) {
  h.dir.Write("VEXA.CFG", "[auto search limit address]\r\n255\r\n\r\n[Interface Parameter]\r\n$3F8\r\n");
  for (int a = 0; a <= 255; ++a) h.line.AddDrive(a, 38400);
  EXPECT_EQ(ScanDrives(h.link), 0);
  EXPECT_EQ(h.link.DriveCount, 254);
  EXPECT_EQ(h.link.DriveList[254], 253);
  EXPECT_EQ(h.link.DriveListTexts[254], "253");
}

}  // namespace
}  // namespace linktest
