// The process entry of the Glimmerquays 30 viewer: hands the command line to the shell.
#include "shell/shell.h"

int main(int argc, char** argv) { shell::RunViewer(argc, argv); }
