// Line speeds that termios has no constant for, set through the kernel's
// termios2 interface. Kept apart because its header clashes with
// <termios.h>.
#pragma once

#include <cstdint>

namespace vx {

// Sets both directions of the terminal to speed bits per second, leaving
// the other settings alone. False with errno set when the device refuses.
bool SetCustomSpeed(int fd, uint32_t speed);
// The output speed in bits per second, whatever way it was set; 0 when the
// device cannot say.
uint32_t LineSpeed(int fd);

}  // namespace vx
