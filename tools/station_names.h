// The station's file names: a template of literal text and fields, made
// into one file name per download. Fields: {logger} (the logger's name),
// {start:FORMAT} and {received:FORMAT} (the first reading's time and the
// time the download ended, as strftime formats them; %Y%m%d when no format
// is given), {n} (a counter); {{ and }} are braces. What a field gives is
// made usable as one file name: no '/', no control character, no leading
// '.' or '-', at most 255 bytes.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace vx {

constexpr const char* DefaultNameTemplate = "{logger}-{received:%Y%m%d-%H%M%S}.LBN";

struct NameFields {
  std::string Logger;
  std::tm Start{};
  std::tm Received{};
};

class NameTemplate {
 public:
  // The template, or none with the Error saying what is wrong.
  static Result<std::optional<NameTemplate>> Parse(const std::string& text);

  bool HasCounter() const;
  // The name of the attempt'th try (from 1): {n} is the attempt; a
  // template without {n} (or whose name is too long to keep it) gets "-2",
  // "-3", ... before its extension from the second try on.
  std::string Name(const NameFields& fields, int attempt) const;

 private:
  enum class Kind { Text, Logger, Start, Received, Counter };
  struct Piece {
    Kind What;
    std::string Text;  // the literal, or the time format
  };
  std::string Expanded(const NameFields& fields, int attempt) const;

  std::vector<Piece> pieces_;
};

// A name as a file may hold it (see above); "_" for one left empty.
std::string UsableName(const std::string& name);

}  // namespace vx
