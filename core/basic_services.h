// Plain implementations of the small services, and the doubles that tests and scenarios use.
#pragma once

#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/services.h"

namespace ct {

// One line per call, to stderr (when echo is on) and kept for scenarios.
class StreamLog : public Log {
 public:
  explicit StreamLog(bool echo = true) : echo_(echo) {}
  void write(const std::string& line) override {
    lines_.push_back(line);
    if (echo_) std::cerr << line << "\n";
  }
  const std::vector<std::string>& lines() const override { return lines_; }

 private:
  bool echo_;
  std::vector<std::string> lines_;
};

// A draw that a scenario has fixed but whose range cannot give it.
struct ForcedDrawError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class StdRandom : public RandomSource {
 public:
  StdRandom() : engine_(std::random_device{}()) {}
  int range(int min, int max) override {
    if (forced_) {
      if (*forced_ < min || *forced_ >= max)
        throw ForcedDrawError("a random draw in [" + std::to_string(min) + ", " + std::to_string(max) +
                              ") cannot return " + std::to_string(*forced_));
      return *forced_;
    }
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
  }
  // Every following draw returns n.
  void force(int n) { forced_ = n; }

 private:
  std::mt19937 engine_;
  std::optional<int> forced_;
};

class FixedDeviceLanguage : public DeviceLanguage {
 public:
  explicit FixedDeviceLanguage(int value = 10) : value_(value) {}
  int systemLanguage() const override { return value_; }
  void set(int v) { value_ = v; }

 private:
  int value_;
};

// Keeps the opened addresses instead of starting a browser (headless runs, tests).
class RecordingUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace ct
