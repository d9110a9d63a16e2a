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

// The parent's monotonic clock just before it started this process, passed as --t0=NS, so that
// "since start" takes in loading the program and its libraries too.
inline double monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}
inline double startNs(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--t0=", 0) == 0) return std::atof(argv[i] + 5);
  return monotonicNs();
}
inline double msSinceStart(double t0Ns) { return (monotonicNs() - t0Ns) / 1e6; }
