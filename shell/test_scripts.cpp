/*
 * Holds empty start and update bodies; neither touches any state.
 */
#include "shell/test_scripts.h"

namespace ct {

void TestScripts::start() {}

void TestScripts::update() {}

}  // namespace ct
