/*
 * Turns the argument list into a SimOptions in one pass from left to right. An argument of the
 * form --name=value is split first, then the options without a value are dealt with, and the rest
 * take their value from the split or from the next argument. Parsing stops at the first error and
 * leaves in options what was read before it, so the result has to be checked before they are used.
 */
#include "sim/sim_options.h"

namespace sim {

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

namespace {

// Takes decimal digits only, so a sign, a blank or a hex prefix is refused. Nine digits reach at
// most 999999999, which fits 32 bits, so the sum can't wrap; leading zeros count towards the nine.
bool ParseUnsigned(const std::string& text, unsigned long& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  return true;
}

}  // namespace

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
  options = SimOptions{};
  for (size_t i = 0; i < args.size(); ++i) {
    // "--baud=19200" as well as "--baud 19200", as vexa reads its options.
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first '=' only: --link=a=b gives the value a=b.
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    if (hasValue && (arg == "--help" || arg == "--version" || arg == "--adapter-echo")) {
      error = "option " + arg + " takes no value";
      return false;
    }
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg == "--version") {
      options.version = true;
      return true;
    }
    if (arg == "--adapter-echo") {
      options.adapterEcho = true;
      continue;
    }
    if (arg != "--baud" && arg != "--address" && arg != "--link" && arg != "--control") {
      error = "unknown option '" + arg + "'";
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "--link --help" makes --help the path.
      // Advancing i keeps it from being read again as an option.
      value = args[++i];
    }
    // Catches both "--baud=" and an empty argument after the option.
    if (value.empty()) {
      error = "option " + arg + " needs a value";
      return false;
    }
    const std::string& v = value;
    unsigned long n = 0;
    if (arg == "--baud") {
      if (!ParseUnsigned(v, n) || (n != 1200 && n != 2400 && n != 4800 && n != 9600 && n != 19200 && n != 38400)) {
        error = "bad baud rate '" + v + "'";
        return false;
      }
      options.baud = static_cast<unsigned>(n);
    } else if (arg == "--address") {
      if (!ParseUnsigned(v, n) || n > 255) {
        error = "bad address '" + v + "'";
        return false;
      }
      options.addresses.push_back(static_cast<int>(n));
    } else if (arg == "--link") {
      options.link = v;
    } else {
      options.control = v;
    }
  }
  // Added after the loop, so that a given address replaces the default instead of joining it.
  // --help and --version return earlier and leave the list as it is.
  if (options.addresses.empty()) options.addresses.push_back(1);
  return true;
}

}  // namespace sim
