// The station's log: one line per event, on standard error (where the
// journal takes it) or appended to a file that SIGHUP reopens, as
// key=value words (values with blanks, quotes or '=' in double quotes) or,
// with --json-log, as one JSON object a line. A line in a file starts with
// its local time, which the journal adds itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "platform/status.h"

namespace vx {

class Event {
 public:
  explicit Event(std::string name) { Add("event", std::move(name)); }
  Event& Add(std::string key, std::string value);
  Event& Add(std::string key, const char* value) { return Add(std::move(key), std::string(value)); }
  Event& Add(std::string key, int64_t value);
  Event& Add(std::string key, bool value);
  // The other event's fields but its name.
  Event& Append(const Event& other);

  // Without the time; for the JSON form, an object.
  std::string Words() const;
  std::string Json(const std::string& time) const;

 private:
  using Value = std::variant<std::string, int64_t, bool>;
  std::vector<std::pair<std::string, Value>> fields_;
};

class EventLog {
 public:
  // An empty path is standard error.
  EventLog(bool json, std::string path);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Opens (again) the file; a failure with the reason when it cannot be
  // opened, and the log goes on standard error until it can.
  Status Reopen();
  void SetJson(bool json) { json_ = json; }
  void Write(const Event& event);

 private:
  bool json_;
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace vx
