// LoginNib: the four layouts of the login screen ("LoginViewController_4", "LoginViewController",
// "LoginViewController_6", "LoginViewController_6p"), one builder laid out for each screen size.
#pragma once

namespace vorlo {

struct LoginNib {
    static void registerLayouts();
};

}
