// Standard output on the text screen, as the PC's console wrote it: at the
// hardware cursor in the attribute already in each cell, line feed down a
// row (scrolling the screen at the bottom), carriage return to column 0, tab
// to the next multiple of eight, wrapping at the right edge; the hardware
// cursor ends after the text.
#pragma once

namespace vx {

class TextScreen;

void WriteTeletype(TextScreen& screen, const char* text);

}  // namespace vx
