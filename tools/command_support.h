// What the batch subcommands share: the short options -o and -d, the usage
// error, and messages on standard error in one form.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

class OptionReader;

// "-o X" and "-d X" as "--output X" and "--directory X" (the option reader
// knows long options only). valued lists the long options that take a
// value, so that a value such as "-" or "-d" is passed on as it stands.
std::vector<std::string> ExpandShortOptions(
    const std::vector<std::string>& args,
    std::initializer_list<std::pair<char, const char*>> shorts,
    std::initializer_list<const char*> valued);

// Prints the reader's error and the --help hint; returns ToolStatus::Usage.
int UsageError(const char* command, const OptionReader& in);
// "vantrex-tool COMMAND: TEXT" on standard error, as PrintableText.
void Complain(const char* command, const std::string& text);

// Text as it may go out: well-formed UTF-8 stays as it is; every byte that
// is not part of it, and every control character (C0, DEL, C1), is written
// as \xNN, so a host name never sends raw bytes to a terminal.
std::string PrintableText(std::string_view text);

}  // namespace vx
