// A one-line text broken into rows of a box at its blanks, for the message
// box and for the device messages that must fit it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vx {

// The message box's interior: 38 columns, of which two rows are free for
// the text.
constexpr size_t MessageColumns = 38;
constexpr size_t MessageRows = 2;

// Each row as long as it can be without cutting a word; the blank at a
// break is dropped. A word longer than a row is cut at the row's end.
std::vector<std::string> BreakAtWords(const std::string& text, size_t width);

}  // namespace vx
