// The station's name templates; see station_names.h.
#include "tools/station_names.h"

namespace vx {
namespace {

constexpr size_t NameMax = 255;
// "-" and up to six digits.
constexpr size_t NumberRoom = 7;

std::string Formatted(const char* format, const std::tm& t) {
  if (!*format) return "";
  char out[512];
  size_t n = std::strftime(out, sizeof out, format, &t);
  return std::string(out, n);
}

// The name with "-N" before its extension (the last period's part, when
// that is not the whole name).
std::string Numbered(const std::string& name, int n) {
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) dot = name.size();
  return name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
}

// Cut to most bytes, the extension kept, never inside a UTF-8 sequence.
std::string Shortened(const std::string& name, size_t most) {
  if (name.size() <= most) return name;
  size_t dot = name.find_last_of('.');
  std::string ext = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
  size_t keep = most - ext.size();
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + ext;
}

// A name that is none ("", ".", "..") or would be hidden or taken for an
// option.
std::string Leading(std::string name) {
  if (name.empty() || name == "." || name == "..") return "_";
  if (name[0] == '.' || name[0] == '-') name[0] = '_';
  return name;
}

}  // namespace

Result<std::optional<NameTemplate>> NameTemplate::Parse(const std::string& text) {
  auto refused = [](std::string why) {
    return Result<std::optional<NameTemplate>>{std::nullopt, Status::Failure(std::move(why))};
  };
  NameTemplate t;
  std::string literal;
  auto flush = [&] {
    if (!literal.empty()) t.pieces_.push_back({Kind::Text, literal});
    literal.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      literal += c;
      ++i;
    } else if (c == '}') {
      return refused("a '}' without its '{' (write }} for the brace)");
    } else if (c == '{') {
      size_t end = text.find('}', i);
      if (end == std::string::npos) return refused("a '{' without its '}'");
      std::string field = text.substr(i + 1, end - i - 1);
      std::string name = field.substr(0, field.find(':'));
      bool formatted = field.size() > name.size();
      std::string format = formatted ? field.substr(name.size() + 1) : "%Y%m%d";
      flush();
      if (name == "logger" && !formatted) {
        t.pieces_.push_back({Kind::Logger, ""});
      } else if (name == "n" && !formatted) {
        t.pieces_.push_back({Kind::Counter, ""});
      } else if (name == "start" || name == "received") {
        if (format.empty()) return refused("{" + field + "}: the time format is empty");
        t.pieces_.push_back({name == "start" ? Kind::Start : Kind::Received, format});
      } else {
        return refused("{" + field + "}: not a field (logger, start:FORMAT, received:FORMAT, n)");
      }
      i = end;
    } else if (c == '/') {
      return refused("a file name, not a path: give the folder with --dir");
    } else {
      literal += c;
    }
  }
  flush();
  if (t.pieces_.empty()) return refused("the name is empty");
  return {t};
}

bool NameTemplate::HasCounter() const {
  for (const Piece& p : pieces_)
    if (p.What == Kind::Counter) return true;
  return false;
}

std::string NameTemplate::Expanded(const NameFields& fields, int attempt) const {
  std::string name;
  for (const Piece& p : pieces_) {
    switch (p.What) {
      case Kind::Text:
        name += p.Text;
        break;
      case Kind::Logger:
        name += fields.Logger;
        break;
      case Kind::Start:
        name += Formatted(p.Text.c_str(), fields.Start);
        break;
      case Kind::Received:
        name += Formatted(p.Text.c_str(), fields.Received);
        break;
      case Kind::Counter:
        name += std::to_string(attempt);
        break;
    }
  }
  return name;
}

std::string NameTemplate::Name(const NameFields& fields, int attempt) const {
  std::string name = Expanded(fields, attempt);
  if (HasCounter() && name.size() <= NameMax) return UsableName(name);
  // A counter that a long name would lose to the cut counts as none.
  if (HasCounter()) name = Expanded(fields, 1);
  name = UsableName(name);
  // A name near the limit is cut to leave room for any number, the same
  // on every try, so that each try gives another name.
  if (name.size() + NumberRoom > NameMax) name = Leading(Shortened(name, NameMax - NumberRoom));
  return attempt == 1 ? name : Numbered(name, attempt);
}

std::string UsableName(const std::string& name) {
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    out += c == '/' || u < 0x20 || u == 0x7F ? '_' : c;
  }
  return Leading(Shortened(out, NameMax));
}

}  // namespace vx
