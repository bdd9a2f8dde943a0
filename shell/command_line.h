// The command line: a serial port number 1 or 2 and the option words d, r,
// r+, f, b<n>, m<n> and x, read into AppState, and the usage text shown for
// any other word.
#pragma once

#include <string>
#include <vector>

#include "platform/serial.h"
#include "shell/shell.h"

namespace vx {

// More words than this after the program path end the program before the
// entry runs, with TooManyWordsMessage and exit status 1.
constexpr int MaxCommandWords = 32;
extern const char* const TooManyWordsMessage;

// Lines end in "\n\r" and the text ends without one, after "Press any key..".
extern const char* const UsageText;

// The command line in today's terms for --help: every word, the help and
// version words, and the environment. The usage text above stays the
// answer to a word the program does not know.
extern const char* const HelpText;

// The words that ask for HelpText or the version instead of the program.
enum class InfoRequest { None, Help, Version };
InfoRequest InfoRequestOf(const std::vector<std::string>& words);

// A "b" value outside MinBaudRate..MaxBaudRate (platform/serial.h) is
// answered with the usage text.

// Reads the words after the program path into the state, in order. False on
// the first word that calls for the usage text (the rest are not examined);
// the fields set before it keep their values.
bool ParseCommandLine(const std::vector<std::string>& words, AppState& state);

// The leading decimal number of a text as the C library reads it (leading
// blanks, an optional sign, digits; 0 without digits), in 32-bit arithmetic.
int32_t LeadingNumber(const char* text);

}  // namespace vx
