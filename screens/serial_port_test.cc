// Programming the UART, the baud menu, the receive wait and its XON, the
// block reader, and devices that cannot be opened or fail.
#include <gtest/gtest.h>

#include "testkit/link_fixture.h"
#include "ui/console.h"

namespace vx::testing {
namespace {

using Write = MemoryUart::Write;

// Each test feeds bytes or plants a failure in a scripted UART, calls one serial function and
// checks the register writes, the bytes sent and the messages shown. Unless a test changes
// ComBase, the registers start at 0x3F8.
class SerialPortTest : public LinkTest {};

TEST_F(SerialPortTest, SetUpWritesTheRegistersInOrderForEveryMenuRate) {
  struct Case {
    int32_t baud;
    uint8_t low, high;
  };
  // The divisor is 115200 / baud in two bytes: 300 gives 384 = 0x180, so low 0x80 and high 0x01;
  // 9600 gives 12 = 0x0C.
  const Case cases[] = {{300, 0x80, 0x01},  {600, 0xC0, 0x00},  {1200, 0x60, 0x00},
                        {2400, 0x30, 0x00}, {4800, 0x18, 0x00}, {9600, 0x0C, 0x00}};
  for (uint16_t base : {0x300, 0x200}) {
    shell.State.ComBase = base;
    uint16_t r = static_cast<uint16_t>(base + 0xF8);
    int port = base == 0x300 ? 0 : 1;
    for (const Case& c : cases) {
      uart.ClearWrites();
      SetUpSerialPort(shell, c.baud);
      // The order matters because addresses are shared: 0x80 in r+3 opens the divisor latch, so r
      // and r+1 take the divisor; 0x03 closes it and sets 8N1, after which r+1 is the interrupt
      // enable, cleared last. 0x03 in r+4 raises DTR and RTS.
      EXPECT_EQ(uart.Writes(), (std::vector<Write>{{uint16_t(r + 3), 0x80},
                                                   {r, c.low},
                                                   {uint16_t(r + 1), c.high},
                                                   {uint16_t(r + 3), 0x03},
                                                   {uint16_t(r + 4), 0x03},
                                                   {uint16_t(r + 1), 0x00}}))
          << base << " " << c.baud;
      EXPECT_EQ(uart.Settings(port), (LineSettings{uint32_t(c.baud), 8, 1, 'N'})) << c.baud;
      EXPECT_TRUE(uart.Dtr(port) && uart.Rts(port));
    }
  }
  EXPECT_EQ(uart.Opens(0), 1);  // opened once, reprogrammed after
}

TEST_F(SerialPortTest, BaudMenuReprogramsTheDivisorAtOnceAndEscChangesNothing) {
  keys.Press('3');  // 300, by its first character
  EXPECT_EQ(SelectBaudRate(shell), 300);
  EXPECT_EQ(shell.State.BaudRate, 300);
  // A rate change writes just the line control and the divisor; modem control and interrupt enable
  // are left alone.
  EXPECT_EQ(uart.Writes(),
            (std::vector<Write>{{0x3FB, 0x80}, {0x3F8, 0x80}, {0x3F9, 0x01}, {0x3FB, 0x03}}));
  EXPECT_EQ(uart.Settings().Speed, 300u);

  uart.ClearWrites();
  keys.Press(Keys::Esc);
  EXPECT_EQ(SelectBaudRate(shell), 300);
  EXPECT_TRUE(uart.Writes().empty());
}

TEST_F(SerialPortTest, BaudMenuIsQuietAboutAMissingDeviceAndTheReadReportsIt) {
  uart.FailOpen(0, "Cannot open /dev/ttyS0: no such device");
  keys.Press('9');
  EXPECT_EQ(SelectBaudRate(shell), 9600);
  // The divisor write runs into the failed open, but SetBaudDivisor clears the failure instead of
  // showing it.
  EXPECT_TRUE(keys.Messages.empty());
  // The device is tried again by the read, which names it.
  uart.FailOpen(0, "Cannot open /dev/ttyS0: no such device");
  EXPECT_THROW(SetUpSerialPort(shell, 9600), AbortToMainLoopSignal);
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"Cannot open /dev/ttyS0: no such device"}));
  // The next read opens it afresh.
  SetUpSerialPort(shell, 9600);
  // Failed attempts count as opens: the menu's, the refused read's and the last one, which
  // succeeds.
  EXPECT_EQ(uart.Opens(0), 3);
}

TEST_F(SerialPortTest, NextReadTriesTheDeviceAfreshAfterAFailureLeftBehind) {
  SetUpSerialPort(shell, 9600);
  // The line fails after the last exchange of a read, unseen by the link.
  uart.FailWhenDrained(0, "/dev/ttyUSB0 failed: line hung up");
  // The queue is empty, so this wait sets off the planned failure, with no ShellLine around to
  // report it.
  EXPECT_FALSE(uart.WaitForData(0x3F8, 100));
  ASSERT_NE(uart.Failure(0x3F8), nullptr);
  SetUpSerialPort(shell, 9600);  // the adapter is back
  EXPECT_TRUE(keys.Messages.empty());
  EXPECT_EQ(uart.Opens(0), 2);
}

TEST_F(SerialPortTest, ReceiveByteReturnsWhatArrivedOrSendsXonAfterAnIdleWait) {
  uart.Feed({0x00, 0x41});
  EXPECT_EQ(ReceiveByte(shell), 0x00);
  EXPECT_EQ(ReceiveByte(shell), 0x41);
  EXPECT_TRUE(uart.Sent().empty());

  int idle = 0;
  uart.OnIdle = [&](int) { ++idle; };
  // An idle wait returns 0, just like the received 0x00 above; the XON sent is what tells them
  // apart.
  EXPECT_EQ(ReceiveByte(shell), 0);
  EXPECT_EQ(ReceiveByte(shell), 0);
  EXPECT_EQ(idle, 2);
  EXPECT_EQ(uart.Sent(), (std::vector<uint8_t>{Xon, Xon}));
}

TEST_F(SerialPortTest, KeyAtTheEndOfAnIdleWaitAbandonsWithUserAbonded) {
  status.Open();
  status.PrintCentred(1, "Waiting");
  uart.OnIdle = [&](int) { keys.Press('x'); };
  EXPECT_THROW(ReceiveByte(shell), AbortToMainLoopSignal);
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"User abonded"}));
  EXPECT_FALSE(keys.KeyWaiting());  // the key answered the box
  EXPECT_FALSE(status.IsOpen());
  EXPECT_TRUE(uart.Sent().empty());  // no XON for that wait
}

TEST_F(SerialPortTest, KeyWhileTheLineBabblesWithoutStxAbandonsWithUserAbonded) {
  // Bytes keep coming, so no wait ever runs out; the key must still be seen.
  int feeds = 0;
  uart.OnIdle = [&](int) {
    // Bounds the test: a reader that ignored the key would go on taking fed bytes, and this
    // different exception then fails the EXPECT_THROW.
    if (++feeds > 100000) throw SerialScriptExhausted();
    uart.Feed(std::vector<uint8_t>(4096, 'G'));
  };
  keys.Press('x');
  ReceiveBuffer b;
  EXPECT_THROW(ReceiveBlock(shell, b), AbortToMainLoopSignal);
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"User abonded"}));
  EXPECT_TRUE(uart.Sent().empty());
}

TEST_F(SerialPortTest, ReceiveBlockDropsBytesBeforeStxAndTakesLPlusTwoBytes) {
  uart.Feed({0x55, Etx, 0x00, Stx, 3, 'a', 'b', 'c', Etx, 0x99, Stx, 0, Etx, 3});
  ReceiveBuffer b;
  // The return value is L = 3, while L + 2 = 5 bytes are stored: the text, ETX and 0x99. The sixth
  // is still 0, so the next STX was left for the following call.
  EXPECT_EQ(ReceiveBlock(shell, b), 3);
  EXPECT_EQ(std::vector<uint8_t>(b.Bytes, b.Bytes + 6),
            (std::vector<uint8_t>{'a', 'b', 'c', Etx, 0x99, 0}));
  EXPECT_EQ(ReceiveBlock(shell, b), 0);
  EXPECT_EQ(b.Bytes[0], Etx);
  EXPECT_EQ(b.Bytes[1], 3);
  EXPECT_TRUE(uart.Sent().empty());  // noise gets no reply
}

TEST_F(SerialPortTest, WaitRunningOutInsideABlockStoresAZeroAndSendsXon) {
  uart.Feed({Stx, 2, 'a'});
  int idle = 0;
  uart.OnIdle = [&](int) {
    if (++idle == 2) uart.Feed({Etx, 0x42});  // the first wait runs out
  };
  ReceiveBuffer b;
  // The missed byte counts towards L: 'a' and the stored 0 make up the two, then ETX and 0x42
  // complete L + 2 = 4 bytes.
  EXPECT_EQ(ReceiveBlock(shell, b), 2);
  EXPECT_EQ(std::vector<uint8_t>(b.Bytes, b.Bytes + 4), (std::vector<uint8_t>{'a', 0, Etx, 0x42}));
  EXPECT_EQ(uart.Sent(), (std::vector<uint8_t>{Xon}));
}

TEST_F(SerialPortTest, DeviceFailingMidTransferAbandonsWithItsMessage) {
  SetUpSerialPort(shell, 9600);
  // L = 8 calls for ten bytes after the length, but two are there, so the failure strikes inside
  // the block.
  uart.Feed({Stx, 8, 1, 2});
  uart.FailWhenDrained(0, "/dev/ttyUSB0 failed: line hung up");
  ReceiveBuffer b;
  EXPECT_THROW(ReceiveBlock(shell, b), AbortToMainLoopSignal);
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"/dev/ttyUSB0 failed: line hung up"}));
  EXPECT_EQ(uart.Failure(0x3F8), nullptr);  // taken, so the next read tries again
}

TEST_F(SerialPortTest, PortWithoutAUartIsReportedInsteadOfWaitedOn) {
  shell.State.ComBase = 0x100;
  EXPECT_THROW(SetUpSerialPort(shell, 9600), AbortToMainLoopSignal);
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"No serial port at this address"}));
  // UartOf tests the pointer before a line is built on it; ShowMessage with -1 throws, so the null
  // is not dereferenced.
  shell.Serial = nullptr;
  EXPECT_THROW(SetUpSerialPort(shell, 9600), AbortToMainLoopSignal);
  EXPECT_EQ(keys.Messages.back(), "No serial port");
}

}  // namespace
}  // namespace vx::testing
