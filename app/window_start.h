// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_WINDOW_START_H_
#define PIXTRATE_APP_WINDOW_START_H_

#include <optional>
#include <string>

namespace pixtrate {

class AppController;

// Starts the controller, ending the event loop with 0 when the user closes
// the window, and, when the command line named a picture, loads it
// as soon as the event loop runs, as "load image ..." would: the window comes
// up with the start-up picture, and a picture that cannot be read leaves that
// picture on screen and says why.
void StartWindow(AppController& controller,
                 const std::optional<std::string>& image);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_WINDOW_START_H_
