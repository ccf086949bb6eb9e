#pragma once
// The three run modes. Each returns the process exit code.
#include <string>

namespace morvale {

struct CommandLine;

int RunShowMode(const CommandLine& commandLine);
int RunConfigureMode(const CommandLine& commandLine);
int RunPreviewMode(const CommandLine& commandLine);

}  // namespace morvale
