// The serial devices of the machine as vantrex-tool ports lists them: the
// ports (ttyS*), USB serial adapters (ttyUSB*) and modems (ttyACM*) under
// /dev, their stable /dev/serial/by-id names, and whether this user may open
// each. Nothing is opened: an open can reset a device (many USB boards
// restart when DTR changes), so access is judged from the permissions.
#pragma once

#include <string>
#include <vector>

namespace vx {

struct SerialDevice {
  enum class Access { Usable, PermissionDenied, Missing, NoHardware };
  std::string Path;               // devRoot + "/ttyUSB0"
  std::vector<std::string> ById;  // devRoot + "/serial/by-id/..." naming it
  Access State = Access::Usable;
  std::string Group;        // the device's group ("dialout")
  bool InGroup = false;     // this process already has that group
  bool GroupOpens = false;  // joining the group lets one open it (GroupMayOpen)
  std::string Owner;        // the device's owner ("root")
  unsigned Mode = 0;        // its permission bits (0660)
  std::string Reason;       // the error text when not usable
};

// Whether joining a device's group lets a user open it: the group is not
// root's (which no user should join for a port) and may read and write it.
// The program's "join group" advice follows the same rule.
bool GroupMayOpen(unsigned mode, unsigned gid);

// Devices under devRoot (normally "/dev") in natural order (ttyS2 before
// ttyS10). sysRoot ("/sys") tells a ttyS* with no UART behind it, which is
// left out unless withoutHardware is set.
std::vector<SerialDevice> ListSerialDevices(const std::string& devRoot, const std::string& sysRoot,
                                            bool withoutHardware);

}  // namespace vx
