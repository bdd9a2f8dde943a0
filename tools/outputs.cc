// The writing subcommands' outputs; see outputs.h.
#include "tools/outputs.h"

#include <optional>

#include "platform/host_file.h"

namespace vx {

std::string OutputOverInput(const std::vector<std::string>& outputs,
                            std::initializer_list<NamedInputs> inputs) {
  for (const std::string& output : outputs) {
    std::optional<HostFileId> written = HostFileIdOf(output);
    if (!written) continue;
    for (const NamedInputs& kind : inputs)
      for (const std::string& input : kind.Paths)
        if (input != "-" && HostFileIdOf(input) == written)
          return "the output " + (output == "-" ? std::string("(standard output)") : output) +
                 " is the " + kind.Kind + " " + input + "; it would be overwritten";
  }
  return "";
}

RunOutputs::RunOutputs(const char* command) : guard_(std::string("vantrex-tool ") + command) {}

std::unique_ptr<DiskFile> RunOutputs::Create(const std::string& path, std::string* error) {
  return CreateHostFile(path, error, &guard_);
}

}  // namespace vx
