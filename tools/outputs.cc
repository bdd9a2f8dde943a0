// The writing subcommands' outputs; see outputs.h.
#include "tools/outputs.h"

#include <optional>
#include <utility>

#include "platform/host_file.h"

namespace vx {

Status OutputFailure(const std::string& output, const std::string& why) {
  std::string message = output;
  message.append(": ").append(why.empty() ? "cannot be written" : why);
  return Status::Failure(std::move(message));
}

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
