// The careertests binary: app/command_line.h reads its command line, app.cpp runs it.
#include "app/app.h"

int main(int argc, char** argv) { return ct::runMain(argc, argv); }
