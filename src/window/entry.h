// The entry routine of QvEdit2.
#pragma once

namespace qv {

// Decides whether this process is the first instance. A second start hands
// its command line to the running instance and returns at once (0 when the
// hand-over was taken, 1 with a message on standard error when the running
// instance could not be reached). The first instance shows its window and
// runs the event loop until it is closed or receives SIGTERM/SIGINT.
//
// With the environment variable QVEDIT2_TEST_ECHO set to a non-empty value,
// the first instance prints what it receives, one event per line, on
// standard output (used by the end-to-end tests).
int RunQvEdit2(int argc, char** argv);

}  // namespace qv
