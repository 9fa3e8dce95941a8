/*
 * Hands the command line to run_program and returns its exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) {
    return quillet::run_program(argc, argv);
}
