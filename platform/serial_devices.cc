// Listing the serial devices; see serial_devices.h.
#include "platform/serial_devices.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vx {
namespace {

namespace fs = std::filesystem;

// Lists the serial devices in a device folder, with who may open each one and the by-id links that
// lead to it. ListSerialDevices keeps the names Classify accepts, lets JudgeAccess fill in owner,
// group, mode and access, sorts the result and then matches links by resolved path. A folder that
// cannot be read ends its scan without an exception, so the list may be short or empty. The order
// of this table counts: it is the sort order, and index 0 is taken to be ttyS.
constexpr const char* Families[] = {"ttyS", "ttyUSB", "ttyACM"};

// The family index and unit number of a device name, or false.
bool Classify(const std::string& name, int* family, long* unit) {
  for (int f = 0; f < 3; ++f) {
    size_t n = std::strlen(Families[f]);
    // A bare family name such as ttyS has no unit number and does not match.
    if (name.size() <= n || name.compare(0, n, Families[f]) != 0) continue;
    std::string digits = name.substr(n);
    // At most six digits keep std::stol in range. ttyS12 gives family 0 and unit 12; ttyS1a is
    // refused.
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(),
                                          [](unsigned char c) { return std::isdigit(c) != 0; }))
      return false;
    *family = f;
    *unit = std::stol(digits);
    return true;
  }
  return false;
}

// A ttyS* whose port type the kernel reports as 0 has no UART behind it.
bool HasNoUart(const std::string& sysRoot, const std::string& name) {
  std::ifstream type(sysRoot + "/class/tty/" + name + "/type");
  int value = -1;
  // A type file that is missing or unreadable counts as having a UART, so the port stays listed.
  return type >> value && value == 0;
}

std::string OwnerName(uid_t uid) {
  std::vector<char> buffer(4096);
  struct passwd entry;
  struct passwd* found = nullptr;
  // A uid without an entry returns 0 but leaves found null, hence both checks; the number then
  // serves as the name.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_name;
  return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  std::vector<char> buffer(4096);
  struct group entry;
  struct group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->gr_name;
  return std::to_string(gid);
}

bool HaveGroup(gid_t gid) {
  // Asked separately because getgroups need not include the effective group.
  if (::getegid() == gid) return true;
  // With size 0 the call only returns the number of groups, which sizes the vector for the second
  // call.
  int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  n = ::getgroups(n, groups.data());
  return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

void JudgeAccess(SerialDevice& d) {
  struct stat st;
  if (::stat(d.Path.c_str(), &st) != 0) {
    d.State = SerialDevice::Access::Missing;
    d.Reason = std::strerror(errno);
    return;
  }
  // Filled in before the access check, so a device that refuses access still tells its owner,
  // group and mode.
  d.Group = GroupName(st.st_gid);
  d.InGroup = HaveGroup(st.st_gid);
  d.GroupOpens = GroupMayOpen(st.st_mode, st.st_gid);
  d.Owner = OwnerName(st.st_uid);
  d.Mode = st.st_mode & 07777;
  if (::access(d.Path.c_str(), R_OK | W_OK) == 0) return;
  // Kept at once, before another call can change errno.
  int e = errno;
  d.State = e == EACCES || e == EPERM ? SerialDevice::Access::PermissionDenied
                                      : SerialDevice::Access::Missing;
  d.Reason = std::strerror(e);
}

}  // namespace

bool GroupMayOpen(unsigned mode, unsigned gid) {
  // Both bits are needed: 0660 passes, 0640 does not. Group 0 never counts, whatever the mode.
  return gid != 0 && (mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
}

std::vector<SerialDevice> ListSerialDevices(const std::string& devRoot, const std::string& sysRoot,
                                            bool withoutHardware) {
  struct Found {
    int Family;
    long Unit;
    SerialDevice Device;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (fs::directory_iterator it(devRoot, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    Found f{};
    if (!Classify(name, &f.Family, &f.Unit)) continue;
    if (f.Family == 0 && !withoutHardware && HasNoUart(sysRoot, name)) continue;
    f.Device.Path = it->path().string();
    JudgeAccess(f.Device);
    // Comes after JudgeAccess so that the missing hardware replaces its verdict and reason; owner,
    // group and mode stay.
    if (f.Family == 0 && withoutHardware && HasNoUart(sysRoot, name)) {
      f.Device.State = SerialDevice::Access::NoHardware;
      f.Device.Reason = "no UART behind it";
    }
    found.push_back(std::move(f));
  }
  // Units compare as numbers, so ttyS2 comes before ttyS10.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.Family != b.Family ? a.Family < b.Family : a.Unit < b.Unit;
  });

  // The by-id links resolve to the same file as the device they name.
  std::vector<std::pair<fs::path, std::string>> links;
  for (fs::directory_iterator it(devRoot + "/serial/by-id", ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code bad;
    fs::path target = fs::canonical(it->path(), bad);
    // A dangling link cannot be resolved and is left out.
    if (!bad) links.emplace_back(target, it->path().string());
  }
  // Directory order is unspecified; sorting by link name gives each device's ById a steady order.
  std::sort(links.begin(), links.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<SerialDevice> devices;
  for (Found& f : found) {
    std::error_code bad;
    // The device path is resolved as well, since devRoot may itself contain links and the two
    // sides must compare equal.
    fs::path target = fs::canonical(f.Device.Path, bad);
    if (!bad)
      for (const auto& [to, name] : links)
        if (to == target) f.Device.ById.push_back(name);
    devices.push_back(std::move(f.Device));
  }
  return devices;
}

}  // namespace vx
