#include "localization/register_types.h"

#include "localization/content_check.h"
#include "localization/language.h"
#include "localization/language_name.h"
#include "localization/language_selection.h"
#include "localization/manager_language.h"

namespace ct {

void register_localization_types(ClassRegistry& registry) {
  registry.add<Language>("Language");
  registry.add<LanguageSelection>("LanguageSelection");
  registry.add<ManagerLanguage>("ManagerLanguage");
  registry.add<LanguageName>("LanguageName");
  registry.addContentCheck(checkLocalizationContent);
}

}  // namespace ct
