// The careertests binary: see app.cpp for the command line.
#include "app/app.h"

int main(int argc, char** argv) { return ct::runMain(argc, argv); }
