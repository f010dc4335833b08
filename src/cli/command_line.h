#pragma once
// The command line of the editor: `brisko-quarnel check FILE`, `show`,
// `diff`, `import`, `sheet`, `read`, `send`, `firmware`, `gear`, `--help` and
// `--version`. Exit status 0 on success, 1 on a refusal or a difference,
// 2 on a usage error; messages go to stderr, results to stdout.
#include <optional>

namespace bq::cli {

// Runs the command the arguments name, before any application object exists.
// No value when the arguments are for the window (none, or a file to open).
std::optional<int> run(int argc, char **argv);
// The same for a program without a window (the Windows console program):
// arguments that would open the window are a usage error there.
int runInConsole(int argc, char **argv);

} // namespace bq::cli
