// vantrex-tool ports: the serial devices of the machine and whether this
// user may open them.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/serial_devices.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/subcommands.h"

namespace vx {
namespace {

// Lists the serial devices with a verdict on each, on standard output. RunPorts reads the options,
// turns a bad one into a usage error before anything is looked up, and hands the two directories
// to ListSerialDevices. Verdict then turns each device's state, mode and group into one phrase,
// and the device's other names follow on indented lines.
constexpr const char* Help =
    R"(usage: vantrex-tool ports [--all]

Lists the serial devices (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*), each with
the /dev/serial/by-id names that stay the same when adapters are plugged in
another order, and whether you may open it. For a device you may not open it
names the group to join (often dialout) when that group may read and write
it and is not root's; otherwise it gives the device's mode, which an
administrator must change (a udev rule). No device is opened. A name goes
into VANTREX_COM1 or VANTREX_COM2 for the program, or into --device for
receive.

  --all              also the ttyS* ports that have no UART behind them
  --dev DIR          look in DIR instead of /dev (with --sys DIR for /sys)

Exit status: 0 done (also when there is no device), 2 a usage error.
)";

std::string Verdict(const SerialDevice& d) {
  switch (d.State) {
    case SerialDevice::Access::Usable:
      return "usable";
    case SerialDevice::Access::NoHardware:
      return "no UART behind it";
    case SerialDevice::Access::Missing:
      return "cannot be opened: " + d.Reason;
    case SerialDevice::Access::PermissionDenied:
      // Denied access needs more than one phrase; the code after the switch chooses by what the
      // group may do and whether the user is in it.
      break;
  }
  if (!d.GroupOpens) {
    char mode[8];
    // Octal with at least four digits, so a mode of octal 600 is shown as 0600.
    std::snprintf(mode, sizeof mode, "%04o", d.Mode);
    return std::string("permission denied: its mode is ") + mode + " (owner " + d.Owner +
           ", group " + d.Group +
           "), which no group you could join opens; an administrator must change it (a udev "
           "rule)";
  }
  // Joining the group cannot help a user who is already in it, so this case comes before the
  // advice to join.
  if (d.InGroup)
    return "permission denied, although you are in its group " + d.Group +
           ", which may read and write it";
  return "permission denied: join the group " + d.Group + " (sudo usermod -aG " + d.Group +
         " $USER, then log in again)";
}

}  // namespace

int RunPorts(const std::vector<std::string>& args) {
  OptionReader in(args);
  std::string name, dev = "/dev", sys = "/sys";
  bool all = false;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << Help;
      return ToolStatus::Done;
    } else if (name == "all") {
      all = in.Flag();
    } else if (name == "dev") {
      in.Value(&dev);
    } else if (name == "sys") {
      in.Value(&sys);
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  if (!in.Failed() && !in.Operands().empty()) in.Fail("unexpected word '" + in.Operands()[0] + "'");
  if (in.Failed()) return UsageError("ports", in);

  std::vector<SerialDevice> devices = ListSerialDevices(dev, sys, all);
  // An empty list is worth a message but is no failure: the loop prints nothing and the status is
  // still Done.
  if (devices.empty()) Complain("ports", "no serial devices found under " + dev);
  for (const SerialDevice& d : devices) {
    std::cout << d.Path << "  " << Verdict(d) << "\n";
    for (const std::string& id : d.ById) std::cout << "    " << id << "\n";
  }
  // Flushing first brings out a write error, such as a full disk, while the stream's state can
  // still decide the exit status.
  std::cout.flush();
  return std::cout ? ToolStatus::Done : ToolStatus::Failed;
}

}  // namespace vx
