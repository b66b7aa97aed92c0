/*
 * Program entry point: passes the command line to runApplication and returns its result.
 */
#include "Application.h"

int main(int argc, char *argv[])
{
    return tivora::runApplication(argc, argv);
}
