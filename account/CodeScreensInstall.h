// installCodeScreens: registers the registration, password, pay-password, bank-card and binding
// screens under their class names and gives the shared bind prompt its phone-binding screen.
#pragma once

namespace vorlo {

struct AppSeams;

void installCodeScreens(AppSeams& seams);

}
