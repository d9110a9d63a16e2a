// The file of the font the bare SDL yardsticks draw with (they know their one font's file).
#pragma once

#include <cstdio>
#include <string>

// Asked of fc-match in a separate process, so that the caller does not start fontconfig itself
// (a process that forks cold children must not have it loaded).
inline std::string bareFontFile() {
  std::string file;
  if (FILE* p = popen("fc-match -f '%{file}' 'Noto Sans:style=Regular'", "r")) {
    char buf[512] = {};
    if (fgets(buf, sizeof buf, p)) file = buf;
    pclose(p);
  }
  return file;
}
