// SPDX-License-Identifier: MIT
#include "ui/credit.h"

namespace pixtrate {

const char* CreditText() { return PIXTRATE_CREDIT_TEXT; }
const char* CreditUrl() { return PIXTRATE_CREDIT_URL; }

}  // namespace pixtrate
