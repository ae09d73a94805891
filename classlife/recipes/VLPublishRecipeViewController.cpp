/*
 * Sets up the recipe form and chooses its sending route. After prepareSend() agrees, a recipe with
 * media is queued as a background task and one without is posted at once; both carry the title and
 * the text.
 */
#include "classlife/recipes/VLPublishRecipeViewController.h"

#include "core/background/VLBackgroundTask.h"
#include "widgets/forms/PublishFormSteps.h"

#include "platform/foundation/Bundle.h"

namespace vorlo {

std::shared_ptr<VLPublishRecipeViewController> VLPublishRecipeViewController::initWithTitle(const std::string&)
{
    return std::make_shared<VLPublishRecipeViewController>();
}

VLPublishRecipeViewController::VLPublishRecipeViewController()
    : PostFormScreen(kPageName, kRecipeForm)
{
    strTitle = Bundle::localizedString("kVorloTitleStringPublishRecipe", "发布食谱");
    actionType = 5;
}

void VLPublishRecipeViewController::sendBtnClick()
{
    if (!prepareSend())
        return;
    // The direct post holds title and content only, so media of either kind has to take the queue.
    if (!photoArr.empty() || !videoArr.empty())
        addToBackgroudTaskList();
    else
        publishRecipeWithoutPictures();
}

void VLPublishRecipeViewController::publishRecipeWithoutPictures()
{
    postDirectly({ { "title", txtTitle }, { "content", txtContent } });
}

void VLPublishRecipeViewController::addToBackgroudTaskList()
{
    auto task = PublishFormSteps::makeTask(*this, VLBackgroundTask::Recipe);
    task->taskTitle = txtTitle;
    queueTask(task);
}

}
