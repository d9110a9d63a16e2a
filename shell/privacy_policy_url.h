// Opens the privacy policy in the system browser when its button calls URL_PP.
#pragma once

#include <string>

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class PrivacyPolicyURL : public Component {
 public:
  // Empty: the app-wide address of app.json. A path without a scheme is a page shipped in
  // the data folder and is opened as a file:// address.
  std::string URL_PrivacyPolicy;

  static void bind(Binder<PrivacyPolicyURL>& b);
  void URL_PP();
  // The address URL_PP opens.
  std::string address() const;
};

}  // namespace ct
