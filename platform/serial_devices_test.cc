// Listing serial devices on a stand-in /dev: which names count, their order,
// the by-id names, and the ports without a UART.
#include "platform/serial_devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testkit/temp_dir.h"

namespace vx {
namespace {

// Each test fills a temporary directory that serves as devRoot, calls ListSerialDevices on it and
// checks the devices returned. Empty files and symbolic links take the place of device nodes, so
// no serial hardware is needed. A second directory holds the class/tty tree where the presence of
// a UART matters.
TEST(SerialDevices, FamiliesInNaturalOrderWithTheirByIdNames) {
  TempDir dev, sys;
  // The last three lack a known prefix followed by a number and must not be listed.
  for (const char* name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "tty0", "ttySx", "ttyUSB"})
    dev.Write(name, "");
  dev.MakeDirectory("serial");
  dev.MakeDirectory("serial/by-id");
  ASSERT_EQ(::symlink("../../ttyUSB0", dev.At("serial/by-id/usb-Maker_Adapter-if00").c_str()), 0);
  // ttyS10 has a UART, ttyS2 none.
  sys.MakeDirectory("class");
  sys.MakeDirectory("class/tty");
  for (auto [name, type] : {std::pair{"ttyS2", "0\n"}, std::pair{"ttyS10", "4\n"}}) {
    sys.MakeDirectory(std::string("class/tty/") + name);
    sys.Write(std::string("class/tty/") + name + "/type", type);
  }

  std::vector<SerialDevice> found = ListSerialDevices(dev.Path(), sys.Path(), false);
  std::vector<std::string> paths;
  for (const SerialDevice& d : found) paths.push_back(d.Path.substr(dev.Path().size()));
  // ttyACM1 comes last: families keep their own order, not the alphabet's.
  EXPECT_EQ(paths, (std::vector<std::string>{"/ttyS10", "/ttyUSB0", "/ttyACM1"}));
  ASSERT_EQ(found[1].ById.size(), 1u);
  EXPECT_EQ(found[1].ById[0], dev.At("serial/by-id/usb-Maker_Adapter-if00"));
  EXPECT_TRUE(found[0].ById.empty());
  EXPECT_FALSE(found[1].Group.empty());

  // With the flag set ttyS2 returns, ahead of ttyS10 although plain text order would put it after.
  found = ListSerialDevices(dev.Path(), sys.Path(), true);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].Path, dev.At("ttyS2"));
  EXPECT_EQ(found[0].State, SerialDevice::Access::NoHardware);
}

TEST(SerialDevices, NoneUnderAnEmptyOrMissingRoot) {
  TempDir dev;
  EXPECT_TRUE(ListSerialDevices(dev.Path(), dev.Path(), true).empty());
  EXPECT_TRUE(ListSerialDevices(dev.At("none"), dev.Path(), true).empty());
}

TEST(SerialDevices, ADanglingNameCannotBeOpened) {
  TempDir dev;
  // The link itself is in the directory, so the device is listed, but its target is not there.
  ASSERT_EQ(::symlink("/nonexistent/ttyUSB9", dev.At("ttyUSB9").c_str()), 0);
  std::vector<SerialDevice> found = ListSerialDevices(dev.Path(), dev.Path(), false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].State, SerialDevice::Access::Missing);
  EXPECT_EQ(found[0].Reason, "No such file or directory");
}

}  // namespace
}  // namespace vx
