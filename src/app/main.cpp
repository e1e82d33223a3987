// The process entry of the Glimmerquays 30 viewer: hands the command line to the run.
#include "app/app.h"

int main(int argc, char** argv) { app::RunViewer(argc, argv); }
