/*
 * Enters this module's component classes in the given registry and adds the localization data
 * check to it, so that one call makes both known.
 */
#include "localization/register_types.h"

#include "localization/content_check.h"
#include "localization/language.h"
#include "localization/language_name.h"
#include "localization/language_selection.h"
#include "localization/manager_language.h"

namespace ct {

void register_localization_types(ClassRegistry& registry) {
  CT_ADD_CLASS(registry, Language);
  CT_ADD_CLASS(registry, LanguageSelection);
  CT_ADD_CLASS(registry, ManagerLanguage);
  CT_ADD_CLASS(registry, LanguageName);
  registry.addContentCheck(checkLocalizationContent);
}

}  // namespace ct
