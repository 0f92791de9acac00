// The whole program started on hostile files: a VEXA.CFG that lists a thousand drives, binary
// configuration and colour files of tens of MB. The start-up keeps the choices (the first 254
// drives, the first listed drive addressed), reaches the menu bar and ends with exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "app/app.h"
#include "hostile_fixture.h"

namespace hostile {
namespace {

class HostileStart : public HostileTest {
 protected:
  // Splash key, the answer to the connection question, then Enter for every failure box and
  // File -> "Ende" at the first menu bar.
  int RunMain(const std::string& answer) {
    h.vb.OnKeysExhausted = [this, answer] {
      std::vector<std::string> rows = Rows();
      screens.push_back(rows);
      if (screens.size() > 100) throw std::runtime_error("more than 100 key waits");
      if (screens.size() == 1) {
        h.vb.Keys(" ");
      } else if (screens.size() == 2) {
        h.vb.Keys(answer);
      } else if (Has(rows, "Antrieb meldet") || Has(rows, "Kommunikation") || Has(rows, "Fehler")) {
        h.vb.Keys("\r");
      } else if (!ending_) {
        ending_ = true;
        h.vb.Keys("\rE\r");
      } else {
        h.vb.Keys("\x1b");
      }
    };
    return app::Main(texts::Language::kGerman, h.link);
  }
  bool ending_ = false;
};

TEST_F(HostileStart, ConfigWithAThousandDrivesStartsOnLineWithTheFirst) {
  h.line.AddDrive(3, 1200);
  std::string cfg = "[auto search limit address]\r\n255\r\n\r\n[Interface Parameter]\r\n$3F8\r\n1200\r\n1000\r\n";
  for (int i = 0; i < 1000; ++i) cfg += std::to_string(3 + i % 250) + "\r\n";
  h.dir.Write("VEXA.CFG", cfg);
  EXPECT_EQ(RunMain("2"), 0);
  EXPECT_TRUE(ending_) << "the menu bar was reached";
  ASSERT_FALSE(h.line.Commands().empty());
  EXPECT_EQ(h.line.Commands().front(), "#3");
  // Written again at the end: the 254 drives the tool holds.
  std::string saved = h.dir.Read("VEXA.CFG");
  EXPECT_NE(saved.find("\r\n1200\r\n254\r\n3\r\n4\r\n"), std::string::npos) << saved.substr(0, 120);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 7 + 254);
}

TEST_F(HostileStart, BinaryConfigAndHugeColourProfile) {
  std::mt19937 random(11);
  std::string cfg(5000, '\0');
  for (auto& b : cfg) b = static_cast<char>(random());
  h.dir.Write("VEXA.CFG", cfg);
  WriteBigFile("FARBEN.PRM", "", 20u << 20, "\x13\x37\x02");
  EXPECT_EQ(RunMain("2"), 0);
  EXPECT_TRUE(ending_) << "the menu bar was reached";
  EXPECT_TRUE(ScreenDrawsAsGlyphs());
}

}  // namespace
}  // namespace hostile
