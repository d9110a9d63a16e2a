#include "localization/manager_language.h"

#include <array>
#include <utility>

#include "core/object.h"

namespace ct {

namespace {

// Device language (platform enumeration value) -> carousel position. Positions 8, 18, 20 and 23
// (Hindi, Arabic, Irish, Thai on our screen) are nobody's start; Greek starts at 24.
constexpr std::array<std::pair<int, int32_t>, 28> kStartTable = {{
    {10, 0},  {30, 1},  {14, 2},  {21, 3},  {15, 4},  {34, 5},  {22, 6},  {23, 7},  {28, 9},  {37, 10},
    {8, 11},  {9, 12},  {26, 13}, {7, 14},  {13, 15}, {27, 16}, {35, 17}, {19, 19}, {6, 21},  {20, 22},
    {16, 24}, {39, 25}, {18, 26}, {4, 27},  {32, 28}, {25, 29}, {33, 30}, {29, 31},
}};

void setActive(const std::vector<Object*>& objects, int32_t p, bool on) {
  if (p >= 0 && p < static_cast<int32_t>(objects.size()) && objects[p]) objects[p]->active = on;
}

}  // namespace

std::optional<int32_t> ManagerLanguage::startPosition(int deviceLanguage) {
  for (auto [value, position] : kStartTable)
    if (value == deviceLanguage) return position;
  return std::nullopt;
}

void ManagerLanguage::start() {
  if (auto p = startPosition(services().deviceLanguage->systemLanguage())) intLanguage = *p;
  // Only the start image: the names and every other image keep their configured visibility.
  setActive(ImageLanguage, intLanguage, true);
}

void ManagerLanguage::moveTo(int32_t next) {
  setActive(ImageLanguage, intLanguage, false);
  setActive(NameLanguage, intLanguage, false);
  intLanguage = next;
  setActive(ImageLanguage, intLanguage, true);
  setActive(NameLanguage, intLanguage, true);
}

void ManagerLanguage::NextLanguage() { moveTo(intLanguage == kPositions - 1 ? 0 : intLanguage + 1); }

void ManagerLanguage::BackLanguage() { moveTo(intLanguage == 0 ? kPositions - 1 : intLanguage - 1); }

void ManagerLanguage::bind(Binder<ManagerLanguage>& b) {
  b.field("intLanguage", &ManagerLanguage::intLanguage)
      .field("NameLanguage", &ManagerLanguage::NameLanguage)
      .field("ImageLanguage", &ManagerLanguage::ImageLanguage)
      .op("NextLanguage", &ManagerLanguage::NextLanguage)
      .op("BackLanguage", &ManagerLanguage::BackLanguage);

  // The moves wrap at 0 and 31 whatever the arrays hold, so both must cover every position.
  b.check([](ManagerLanguage& c, Checker& k) {
    if (c.intLanguage < 0 || c.intLanguage >= kPositions)
      k.fail("intLanguage is " + std::to_string(c.intLanguage) + "; positions run from 0 to 31");
    for (auto [name, objects] : {std::pair{"NameLanguage", &c.NameLanguage}, std::pair{"ImageLanguage", &c.ImageLanguage}}) {
      if (static_cast<int32_t>(objects->size()) < kPositions) {
        k.fail(std::string(name) + " holds " + std::to_string(objects->size()) + " objects; the carousel needs 32");
        continue;
      }
      for (int32_t p = 0; p < kPositions; ++p)
        if (!(*objects)[p]) k.fail(std::string(name) + "[" + std::to_string(p) + "] is unset");
    }
  });
}

}  // namespace ct
