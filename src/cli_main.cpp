// The console program of the Windows build: the editor's command line in a
// program that cmd and scripts wait for and whose output reaches the console
// (the editor itself is a window program there, without a console).
#include "cli/command_line.h"

int main(int argc, char **argv) { return bq::cli::runInConsole(argc, argv); }
