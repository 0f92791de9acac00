/*
 * Turns the simulator's arguments into a SimOptions and holds the usage text. One table describes
 * the options, and platform::ParseOptions works through the arguments with it; the table's actions
 * write straight into the caller's struct by reference. What the table can't express, the default
 * address, is settled after the parse.
 */
#include "sim/sim_options.h"

#include "platform/line_rates.h"
#include "platform/option_table.h"

namespace sim {

// The rates, the address range and the defaults are written out by hand here, so a change to the
// option table or to SimOptions needs the same change in this text.
const char* const kSimUsage =
    "usage: vexa-sim [--baud N] [--address A]... [--link PATH] [--control PATH] [--adapter-echo]\n"
    "Simulated VEXA drives on a pseudo-terminal. Prints the device to open (vexa --com1 DEV).\n"
    "  --baud N        baud rate of the drives: 1200, 2400, 4800, 9600 (default), 19200, 38400\n"
    "  --address A     a drive at address A (0-255); repeat for several drives (default: 1)\n"
    "  --link PATH     keep a symbolic link to the device at PATH while running\n"
    "  --control PATH  read control commands also from the named pipe PATH (made when missing),\n"
    "                  for a run in the background: echo 'silent on' > PATH\n"
    "  --adapter-echo  give back every byte at once, as a two-wire RS-485 adapter does\n"
    "                  (try vexa --local-echo)\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "Runs until interrupted (Ctrl+C, SIGTERM); the end of standard input does not stop it.\n"
    "Each control command is answered on standard output with ok or error: and the reason.\n";

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
  using platform::OptionValue;
  // Addresses are appended, so without this reset a reused struct would keep the drives of an
  // earlier call.
  options = SimOptions{};
  // "--baud=19200" as well as "--baud 19200", as vexa reads its options. Numbers of up to nine
  // digits, leading zeros included.
  const std::vector<platform::OptionEntry> table = {
      {.names = {"--help", "-h"}, .ends = true, .action = platform::SetFlag(options.help)},
      {.names = {"--version"}, .ends = true, .action = platform::SetFlag(options.version)},
      {.names = {"--adapter-echo"}, .action = platform::SetFlag(options.adapterEcho)},
      {.names = {"--baud"},
       .value = OptionValue::kNumber,
       .number = {.low = 0, .high = 999999999, .maxDigits = 9, .only = platform::kLineRates},
       .bad = "bad baud rate '{value}'",
       .action = platform::StoreNumber(options.baud)},
      {.names = {"--address"},
       .value = OptionValue::kNumber,
       .number = {.low = 0, .high = 255, .maxDigits = 9},
       .bad = "bad address '{value}'",
       .action =
           [&options](const platform::OptionArgument& a) -> std::optional<platform::OptionRefusal> {
             options.addresses.push_back(static_cast<int>(a.number));
             return std::nullopt;
           }},
      {.names = {"--link"}, .value = OptionValue::kText, .action = platform::StoreText(options.link)},
      {.names = {"--control"}, .value = OptionValue::kText, .action = platform::StoreText(options.control)},
  };
  const platform::OptionParse parsed = platform::ParseOptions(args, table);
  if (parsed.refusal) {
    // Options may already hold values from arguments before the refused one; use them only when
    // the result is true.
    error = parsed.refusal->message;
    return false;
  }
  // After --help or --version the address list can still be empty, so callers should look at those
  // flags before using it.
  if (!parsed.ended.empty()) return true;
  // The default is added last because --address appends: with 1 preset, "--address 5" would give
  // drives 1 and 5 instead of 5 alone.
  if (options.addresses.empty()) options.addresses.push_back(1);
  return true;
}

}  // namespace sim
