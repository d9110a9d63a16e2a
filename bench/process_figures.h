// What a bench process measures of itself: CPU time and peak resident memory.
#pragma once

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string>

inline double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A memory figure of this process's status, MB.
inline double statusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::string(field).size()) / 1024.0;
  return -1;
}

// Peak resident memory of this process so far, and resident memory now.
inline double peakRssMb() { return statusMb("VmHWM:"); }
inline double rssMb() { return statusMb("VmRSS:"); }
