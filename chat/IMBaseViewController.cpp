#include "chat/IMBaseViewController.h"

namespace vorlo {

void IMBaseViewController::viewDidLoad()
{
    // The headless screens never extend under the bars, so the base's set-up is all there is.
    BaseViewController::viewDidLoad();
}

}
