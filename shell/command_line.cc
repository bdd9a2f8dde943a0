// The command line; see command_line.h.
#include "shell/command_line.h"

#include <cstring>

namespace vx {

// The 32 is written out here, so a change of MaxCommandWords needs a change of this text too.
const char* const TooManyWordsMessage = "Max of 32 args allowed";

const char* const UsageText =
    "'VANTREX' can take command line parameters as listed below.\n\r"
    "1 or 2\tUse serial port (COM1 or COM2)\n\r"
    "d\tnon-IBM compatible displays - use BIOS for screen access\n\r"
    "r\tGo directly to READ mode and perform a single read operation\n\r"
    "r+\tGo directly to READ mode and perform multiple read operations\n\r"
    "f\tSave file as Organiser name (do not prompt)\n\r"
    "m[n]\tReserve [n] kbytes memory, eg m128 for 128k Datapak\n\r"
    "\n\r"
    "Press any key..";

// A raw string: its line breaks and leading blanks are output as they stand, with plain line
// feeds, unlike UsageText. The rates quoted are literals and must be kept in step with MinBaudRate
// and MaxBaudRate.
const char* const HelpText =
    R"(usage: vantrex [1|2] [d] [r|r+] [f] [bN] [mN]
       vantrex --help | --version

Receives a portable data logger's files over an RS-232 line, one at a time,
and shows, saves, prints and exports their readings, full-screen on an 80x25
terminal. It works in the directory it was started in, its drive C:. The
command line is a port number and option words without "-" (upper case
counts as lower case):

  1, 2           serial port COM1 (the default) or COM2
  d              plain line drawing and ASCII, for terminals without UTF-8
  r              read the logger at once, a single time, then end
  r+             read the logger at once, again and again
  f              save a received file under the logger's own name
  bN             line speed, 2 to 115200 baud (default 9600), e.g. b2400
  mN             N kilobytes for the readings (default 64, at most 1023)
  x              accepted; does nothing
  -h, --help     this text
  -V, --version  the program's version

Any other word shows the program's usage screen and ends it with status 1.

Environment:
  VANTREX_COM1, VANTREX_COM2
                 the devices of COM1 and COM2 (/dev/ttyS0 and /dev/ttyS1)
  VANTREX_PRN    the printer's file or device; without it the spooler's lp,
                 honouring PRINTER and LPDEST

See vantrex(1).
)";

// The first matching word decides, compared whole and with case. This has to be asked before
// ParseCommandLine, which refuses "-h" and "--help" like other unknown words.
InfoRequest InfoRequestOf(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "--help" || word == "-h") return InfoRequest::Help;
    if (word == "--version" || word == "-V") return InfoRequest::Version;
  }
  return InfoRequest::None;
}

namespace {

// A letter added here without a case in ParseCommandLine is accepted and does nothing, as x is.
constexpr char OptionLetters[] = {'d', 'r', 'f', 'b', 'm', 'x'};

bool IsOptionLetter(char c) {
  for (char letter : OptionLetters)
    if (c == letter) return true;
  return false;
}

}  // namespace

int32_t LeadingNumber(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  // One sign at most is stepped over, so "- 9" stops at the blank and gives 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Unsigned arithmetic wraps as the 32-bit conversion did, without overflow.
  uint32_t value = 0;
  // For example, 4294967297 reaches 429496729 before its last digit; times 10 plus 7 is 2^32 + 1,
  // which wraps to 1.
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Each word is tried as a number first and as an option letter only when that gives 0, so "02" and
// "2x" both mean port 2. A repeated option overrides the earlier one, but a second port number is
// refused even if it is the same.
bool ParseCommandLine(const std::vector<std::string>& words, AppState& state) {
  int16_t port = 0;
  for (const std::string& word : words) {
    const char* text = word.c_str();
    int32_t number = LeadingNumber(text);
    if (number != 0) {
      if ((number != 1 && number != 2) || port != 0) return false;
      port = static_cast<int16_t>(number);
      continue;
    }
    unsigned char letter = static_cast<unsigned char>(text[0]);
    // Folds 'D' (0x44) to 'd' (0x64). The unsigned type keeps bytes from 0x80 up out of this
    // branch; the NUL of an empty word becomes a blank and is refused below.
    if (letter < 0x60) letter = static_cast<unsigned char>(letter + 0x20);
    if (!IsOptionLetter(static_cast<char>(letter))) return false;
    switch (letter) {
      case 'd':
        state.DirectVideo = 0;
        break;
      case 'r':
        state.ReadAtStart = 1;
        if (text[1] == '+') state.ReadRepeatedly = 1;
        break;
      case 'f':
        state.NameFromLogger = 1;
        break;
      case 'b': {
        // "b" and "bx" give 0, which is below MinBaudRate and so refused.
        int32_t rate = LeadingNumber(text + 1);
        if (rate < MinBaudRate || rate > MaxBaudRate) return false;
        state.BaudRate = rate;
        break;
      }
      case 'm':
        // Kilobytes to bytes: 128 << 10 = 131072. A bare "m" gives 0.
        state.StoreBytes = static_cast<uint32_t>(LeadingNumber(text + 1)) << 10;
        break;
      default:  // x: accepted, no effect
        break;
    }
  }
  // Set only once all words have passed, so a refused line leaves the port and base as they were.
  state.ComPort = port == 0 ? 1 : port;
  state.ComBase = state.ComPort == 2 ? 0x200 : 0x300;
  return true;
}

}  // namespace vx
