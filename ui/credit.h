// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_CREDIT_H_
#define PIXTRATE_UI_CREDIT_H_

namespace pixtrate {

// The credit link's text and the web address it opens, chosen when building.
const char* CreditText();
const char* CreditUrl();

}  // namespace pixtrate

#endif  // PIXTRATE_UI_CREDIT_H_
