/*
 * Fills one house ad page from the interface texts and the shared table of other apps, in the
 * stored language or, without settings or a known language, in English.
 */
#include "catalogue/house_ad_content.h"

#include "catalogue/catalogue_content.h"
#include "data/json_file.h"
#include "localization/ui_text_table.h"

namespace ct {

HouseAdContent houseAdContent(const Services& services, int shown) {
  const LanguageKey lang =
      parseLanguageKey(services.settings ? services.settings->get(kLanguageSetting) : "").value_or(LanguageKey::English);
  HouseAdContent page;
  const auto caption = interfaceText(services.dataDir, "Advertisement", lang);
  // Set before the apps are read, so the page returned on a failure still has its caption.
  page.caption = caption.value_or("Advertisement");
  std::shared_ptr<const OtherApps> apps;
  try {
    apps = OtherApps::shared(services.dataDir);
  } catch (const JsonFileError&) {
    return page;  // --check reports it; the ad still shows and closes
  }
  // A negative count becomes 0 and the rest wrap round: 7 % 5 shows app 2.
  const size_t app = static_cast<size_t>(shown < 0 ? 0 : shown) % OtherApps::kApps;
  page.icon = apps->icons[app];
  page.store = apps->stores[app];
  page.install = interfaceText(services.dataDir, "Install", lang).value_or("Install");
  page.title = apps->titles[index(lang)][app];
  page.description = apps->descriptions[index(lang)][app];
  return page;
}

}  // namespace ct
