// --lang and VEXA_LANG: de or en, the option over the variable, anything else a usage error
// before anything is opened.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_fixture.h"

namespace clitest {
namespace {

struct LangCase {
  const char* name;
  const char* env;  // nullptr: unset
  std::vector<std::string> args;
  int exit;
  const char* message;  // the first line of stderr; "" for none
};
void PrintTo(const LangCase& c, std::ostream* os) { *os << c.name; }

class LangOption : public CliTest, public ::testing::WithParamInterface<LangCase> {
 protected:
  ~LangOption() override { unsetenv("VEXA_LANG"); }
};

// "program stop" with a device that is not there: exit 3 once the language was accepted.
TEST_P(LangOption, IsCheckedBeforeTheDevice) {
  const LangCase& c = GetParam();
  if (c.env) setenv("VEXA_LANG", c.env, 1);
  else unsetenv("VEXA_LANG");
  std::vector<std::string> args = c.args;
  for (const char* a : {"--com1", "/dev/vexa-test-none", "program", "stop"}) args.push_back(a);
  Result r = VexaRaw(args);
  EXPECT_EQ(r.exit, c.exit) << r.err;
  if (*c.message) EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LangOption,
    ::testing::Values(LangCase{"English", nullptr, {"--lang", "en"}, 3, ""},
                      LangCase{"GermanWithEquals", nullptr, {"--lang=de"}, 3, ""},
                      LangCase{"BadValue", nullptr, {"--lang", "fr"}, 2, "vexa: option --lang needs de or en (try --help)"},
                      LangCase{"Missing", nullptr, {"--lang"}, 2, "vexa: option --lang needs de or en (try --help)"},
                      LangCase{"EnvEnglish", "en", {}, 3, ""},
                      LangCase{"EnvEmptyIsTheDefault", "", {}, 3, ""},
                      LangCase{"BadEnv", "english", {}, 2, "vexa: VEXA_LANG must be de or en, not 'english'"},
                      LangCase{"OptionWinsOverBadEnv", "xx", {"--lang", "de"}, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clitest
