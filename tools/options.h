// Reading a subcommand's words: long options (--name, --name VALUE or
// --name=VALUE, -h for --help) and operands (other words, and every word
// after "--"). The first problem found is kept as the usage error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class OptionReader {
 public:
  explicit OptionReader(const std::vector<std::string>& args) : args_(args) {}

  // The next option's name without its dashes; false at the end of the
  // words. Operands met on the way are collected.
  bool Next(std::string* name);
  // The current option's value, or false (a usage error) when it has none.
  bool Value(std::string* value);
  bool Integer(int64_t least, int64_t most, int64_t* value);
  bool Real(double least, double most, double* value);
  // The option takes no value: false when one was given with "=".
  bool Flag();
  // The option's value only when given with "=" (--archive=URL): true and
  // the value then, else false and the next word stays a word.
  bool InlineValue(std::string* value);

  const std::vector<std::string>& Operands() const { return operands_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(const std::string& text) {
    if (error_.empty()) error_ = text;
  }

 private:
  const std::vector<std::string>& args_;
  size_t next_ = 0;
  bool operandsOnly_ = false;
  std::string option_;
  bool hasInline_ = false;
  std::string inline_;
  std::vector<std::string> operands_;
  std::string error_;
};

}  // namespace vx
