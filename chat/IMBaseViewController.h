// IMBaseViewController: the base of the chat's list screens: the app's screen base whose content
// starts below the navigation bar.
#pragma once

#include "widgets/screens/BaseViewController.h"

namespace vorlo {

class IMBaseViewController : public BaseViewController {
public:
    using BaseViewController::BaseViewController;

    void viewDidLoad() override;
};

}
