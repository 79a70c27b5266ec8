/*
 * Hands the command line to qv::RunQvEdit2 and returns its result as the process exit status.
 */
#include "window/entry.h"

int main(int argc, char** argv) { return qv::RunQvEdit2(argc, argv); }
