// The main flow of sondeproc: command line, start-up, block read loop,
// finish. Returns the exit status of the program.
#pragma once

namespace sonde {

int run_sondeproc(int argc, const char* const* argv);

}  // namespace sonde
