// The logger link's block protocol as bytes: the frame the Organiser sends
// (STX, length L, L data bytes, ETX, checksum), the single bytes the program
// answers with, and the pure rules for testing a received block and reading
// the units block. Both the program's side (link.h) and the logger simulator
// build on these, so that the two cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

// Frozen by the Organiser's side of the link.
constexpr uint8_t Stx = 0x02, Etx = 0x03, Ack = 0x06, Nak = 0x15, Xon = 0x11;
constexpr uint8_t EndOfFileByte = 0x1A;
constexpr uint8_t TypeWithUnits = 18, TypeWithoutUnits = 19, TypeNotBinary = 20;
constexpr size_t ReceiveBufferSize = 257;  // 255 data bytes, ETX, checksum
constexpr size_t UnitsRecordSize = 26;
constexpr size_t UnitsFreeText = 4 * UnitsRecordSize;  // offset 104
constexpr size_t DataBlockWords = 120;
constexpr uint32_t DivisorClock = 115200;  // the line speed of divisor 1

// One block as ReceiveBlock leaves it: the data bytes, then the byte that
// should be ETX, then the checksum (CheckBlock then zeroes all after the data).
struct ReceiveBuffer {
  uint8_t Bytes[ReceiveBufferSize] = {};
};

// (L + the data bytes + ETX) modulo 256.
uint8_t BlockChecksum(const uint8_t* data, uint8_t length);

enum class BlockVerdict { Good, Bad, EndOfFile };

// Tests the block of the given length in the buffer: a block of at most 3
// bytes with 0x1A among them is the end of the file; otherwise it is good
// when ETX and the checksum are right. Afterwards the buffer holds the data
// followed by zero bytes, so that its texts end at the data's end at the
// latest.
BlockVerdict CheckBlock(ReceiveBuffer& buffer, uint8_t length);

// A units-block number: leading blanks and characters 9 to 13, an optional
// sign, then decimal digits up to the first other byte (which may lie in the
// next field), in 16 bits with wrapping. Reads nothing at or past end.
int16_t ParseUnitsNumber(const uint8_t* text, const uint8_t* end);

// The Organiser's degree sign 0xDF and omega 0xF4 as code page 437 bytes.
uint8_t TranslateUnitCharacter(uint8_t c);
// And back, for the simulator.
uint8_t OrganiserUnitCharacter(uint8_t c);

// 115200 / rate, held to the divisor latch's 1..65535; a rate of 0 or less
// gets the slowest divisor.
uint16_t BaudDivisor(int32_t baudRate);

}  // namespace vx
