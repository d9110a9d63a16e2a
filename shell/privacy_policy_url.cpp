/*
 * Turns the configured privacy-policy value into an address and opens it. The component's own
 * value wins over the app-wide one; a value with a scheme passes unchanged, and a path becomes a
 * file address. The load check and the button share this resolution.
 */
#include "shell/privacy_policy_url.h"

#include <cctype>
#include <filesystem>

namespace ct {

namespace {

// "https:", "file:", "mailto:" ...: a scheme is letters, digits, '+', '-' or '.' before a ':'.
bool hasScheme(const std::string& s) {
  // A scheme starts with a letter, so "/page:1" counts as a path. The cast keeps isalpha defined
  // for bytes above 127.
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char ch : s) {
    if (ch == ':') return true;
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.') return false;
  }
  return false;
}

}  // namespace

std::string PrivacyPolicyURL::address() const {
  std::string url = URL_PrivacyPolicy.empty() ? services().config->privacyPolicyUrl : URL_PrivacyPolicy;
  if (url.empty() || hasScheme(url)) return url;
  namespace fs = std::filesystem;
  fs::path p(url);
  if (p.is_relative()) p = fs::absolute(fs::path(services().dataDir) / p);
  return "file://" + p.lexically_normal().string();
}

void PrivacyPolicyURL::URL_PP() { services().url->open(address()); }

void PrivacyPolicyURL::bind(Binder<PrivacyPolicyURL>& b) {
  b.field("URL_PrivacyPolicy", &PrivacyPolicyURL::URL_PrivacyPolicy).op("URL_PP", &PrivacyPolicyURL::URL_PP);
  b.check([](PrivacyPolicyURL& c, Checker& k) {
    const std::string url = c.address();
    k.require(!url.empty(), "no privacy-policy address (URL_PrivacyPolicy and app.json privacyPolicyUrl are empty)");
    // A page we ship (given as a path, not an address) has to be there.
    const std::string given = c.URL_PrivacyPolicy.empty() ? c.services().config->privacyPolicyUrl : c.URL_PrivacyPolicy;
    // With an error_code a failed lookup gives false instead of an exception, so it is reported as
    // a missing page.
    std::error_code ec;
    if (!given.empty() && !hasScheme(given))
      k.require(std::filesystem::is_regular_file(url.substr(std::string("file://").size()), ec),
                "no privacy-policy page at " + url);
  });
}

}  // namespace ct
