#include <cstdio>
#include <new>

#include "processing/run_sequence.hpp"

int main(int argc, char** argv) {
    // Tables can run to gigabytes: standard output goes out in large chunks.
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    int status = 2;
    try {
        status = sonde::run_sondeproc(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("sondeproc: not enough memory for the run's records\n", stderr);
    }
    if (std::fflush(stdout) != 0) {
        std::perror("sondeproc: standard output");
        if (status == 0) status = 4;
    }
    return status;
}
