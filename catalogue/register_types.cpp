/*
 * Hands the module's four component classes to the registry its caller owns, then adds a content
 * check that is tied to none of those classes.
 */
#include "catalogue/register_types.h"

#include "catalogue/catalogue_content.h"
#include "catalogue/make_screenshot_by_mouse_click.h"
#include "catalogue/manager_test.h"
#include "catalogue/my_game_script.h"
#include "catalogue/screen_auto.h"

namespace ct {

void register_catalogue_types(ClassRegistry& registry) {
  CT_ADD_CLASS(registry, ManagerTest);
  CT_ADD_CLASS(registry, MyGameScript);
  CT_ADD_CLASS(registry, MakeScreenshotByMouseClick);
  CT_ADD_CLASS(registry, ScreenAuto);
  registry.addContentCheck(checkCatalogueContent);
}

}  // namespace ct
