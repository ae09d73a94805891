/*
 * Posts a place under the text. The address given at construction is shown in publishLabel, and
 * rightBtnClick reads it back from there, so changing the label's text changes what is saved.
 */
#include "activities/zone/PublishLocationViewController.h"

#include "widgets/popups/ActivityView.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace vorlo {

PublishLocationViewController::PublishLocationViewController(std::string addressSearch)
    : m_addressSearch(std::move(addressSearch))
{
}

void PublishLocationViewController::viewDidLoad()
{
    PublishTextViewController::viewDidLoad();
    const double W = Screen::main().bounds().size.width;
    titleLabel()->setText("发位置");
    publishLabel->setText(m_addressSearch);
    publishLabel->setTextColor(Color::rgb(0, 122, 255));
    publishLabel->setFrame({ 40, 120, W - 40, 40 });
    auto pin = std::make_shared<ImageView>(Rect { 10, 125, 30, 30 });
    pin->setImage(Image::imageNamed("location"));
    view()->addSubview(pin);
}

void PublishLocationViewController::rightBtnClick()
{
    if (!startSubmission())
        return;
    saveSpaceContent(2, "", publishLabel->text());
}

void PublishLocationViewController::leaveAfterSave()
{
    auto nav = navigationController();
    if (!nav)
        return;
    const auto& stack = nav->viewControllers();
    // Index 1 is the screen just above the root: from a stack of four, two remain. With a single
    // entry there is no index 1, so a plain pop is asked for instead.
    if (stack.size() > 1)
        nav->popToViewController(stack[1], true);
    else
        nav->popViewController(true);
}

}
