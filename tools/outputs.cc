// The writing subcommands' outputs; see outputs.h.
#include "tools/outputs.h"

#include <optional>
#include <utility>

#include "platform/host_file.h"

namespace vx {

// Compares outputs with inputs by file identity rather than by path text, words write failures,
// and creates a run's files through the one stop guard that the run holds.
Status OutputFailure(const std::string& output, const char* why) {
  std::string message = output;
  message.append(": ").append(why && *why ? why : "cannot be written");
  return Status::Failure(std::move(message));
}

Status OutputOverInput(const std::vector<std::string>& outputs,
                       std::initializer_list<NamedInputs> inputs) {
  for (const std::string& output : outputs) {
    std::optional<HostFileId> written = HostFileIdOf(output);
    // An output without an identity, such as a file that does not exist yet, cannot be an input.
    // Skipping it here also keeps two missing identities from comparing equal in the test below.
    if (!written) continue;
    for (const NamedInputs& kind : inputs)
      for (const std::string& input : kind.Paths)
        if (input != "-" && HostFileIdOf(input) == written)
          return Status::Failure(
              "the output " + (output == "-" ? std::string("(standard output)") : output) +
              " is the " + kind.Kind + " " + input + "; it would be overwritten");
  }
  return Status::Done();
}

RunOutputs::RunOutputs(const char* command) : guard_(std::string("vantrex-tool ") + command) {}

OpenedFile RunOutputs::Create(const std::string& path) {
  return CreateHostFile(path, &guard_);
}

}  // namespace vx
