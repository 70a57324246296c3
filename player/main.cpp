/*
 * Hands the command line to runPlumo and returns its result as the exit code.
 */
#include "startup.h"

int main(int argc, char* argv[])
{
    return runPlumo(argc, argv);
}
