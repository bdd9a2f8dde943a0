// The station's event log; see station_log.h.
#include "tools/station_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#if VANTREX_DOCUMENTS
#include <nlohmann/json.hpp>
#endif

#include "tools/command_support.h"

namespace vx {
namespace {

// A value as one word: quoted when it holds a blank, a quote, '=' or a
// backslash; control characters and bytes that are no UTF-8 as \xNN.
std::string Quoted(const std::string& text) {
  // Empty text takes the quoted path too, so an empty value shows as empty="" and not as a key
  // with nothing after it.
  if (!text.empty() && text.find_first_of(" \"=\\") == std::string::npos)
    return PrintableText(text);
  // Quotes and backslashes are escaped before PrintableText runs. In the other order the backslash
  // it writes for a control byte, as in \x1B, would be doubled.
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  std::string quoted(1, '"');
  quoted.append(PrintableText(out)).push_back('"');
  return quoted;
}

std::string LocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &t);
  return text;
}

}  // namespace

// Keys are not checked for duplicates: Words writes both fields, while Json keeps the later value.
Event& Event::Add(std::string key, std::string value) {
  fields_.emplace_back(std::move(key), std::move(value));
  return *this;
}

Event& Event::Add(std::string key, int64_t value) {
  fields_.emplace_back(std::move(key), value);
  return *this;
}

// A string literal converts to bool more readily than to std::string; the header's const char*
// overload keeps it from landing here.
Event& Event::Add(std::string key, bool value) {
  fields_.emplace_back(std::move(key), value);
  return *this;
}

// Skips the first field, the "event" one that the constructor adds. The other event must not be
// this one, as insert cannot take a range from its own vector.
Event& Event::Append(const Event& other) {
  fields_.insert(fields_.end(), other.fields_.begin() + 1, other.fields_.end());
  return *this;
}

std::string Event::Words() const {
  std::string out;
  for (const auto& [key, value] : fields_) {
    if (!out.empty()) out += ' ';
    out += key + "=";
    if (const std::string* s = std::get_if<std::string>(&value))
      out += Quoted(*s);
    else if (const int64_t* n = std::get_if<int64_t>(&value))
      out += std::to_string(*n);
    else
      out += std::get<bool>(value) ? "yes" : "no";
  }
  return out;
}

std::string Event::Json(const std::string& time) const {
#if VANTREX_DOCUMENTS
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (!time.empty()) object["time"] = time;
  for (const auto& field : fields_) {
    const auto& key = field.first;  // a name, not a binding, for the lambda to take
    // The value goes in with its own type, so 8000 stays a number and true a boolean, where Words
    // writes yes.
    std::visit([&object, &key](const auto& v) { object[key] = v; }, field.second);
  }
  // An indent of -1 keeps the object on one line; the replace handler puts U+FFFD for bytes that
  // are no UTF-8, where the default would throw.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
#else
  // The command refuses --json-log in a build without nlohmann-json.
  (void)time;
  return Words();
#endif
}

EventLog::EventLog(bool json, std::string path) : json_(json), path_(std::move(path)) {}

EventLog::~EventLog() {
  if (file_) std::fclose(file_);
}

// The constructor opens nothing, so events go to standard error until this is called. Closing
// first lets go of a file that was renamed, and append mode then creates or continues the one at
// the path.
Status EventLog::Reopen() {
  if (path_.empty()) return Status::Done();
  if (file_) std::fclose(file_);
  file_ = std::fopen(path_.c_str(), "ae");
  if (!file_) return Status::Failure(path_ + ": " + std::strerror(errno));
  return Status::Done();
}

void EventLog::Write(const Event& event) {
  std::string time = file_ ? LocalTime() : "";
  std::string line =
      json_ ? event.Json(time) : (time.empty() ? "" : "time=" + time + " ") + event.Words();
  line += '\n';
  std::FILE* out = file_ ? file_ : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

}  // namespace vx
