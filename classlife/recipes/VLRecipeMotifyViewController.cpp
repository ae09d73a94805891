/*
 * Fills a recipe form from a list row or from a queued task, then picks one of two ways to send
 * it. After prepareSend agrees, sendBtnClick either queues a task together with the kept pictures
 * or posts the fields directly. Both ways read the same txtTitle, txtContent and detailId, and
 * both see to the pending task the form may have been opened on.
 */
#include "classlife/recipes/VLRecipeMotifyViewController.h"

#include "core/background/VLBackgroundTask.h"
#include "widgets/forms/PublishFormSteps.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/TextView.h"

namespace vorlo {

VLRecipeMotifyViewController::VLRecipeMotifyViewController()
    : PostFormScreen(kPageName, kRecipeForm)
{
    strTitle = Bundle::localizedString("kVorloTitleStringModifyRecipe", "修改食谱");
    actionType = 6;
}

std::shared_ptr<VLRecipeMotifyViewController> VLRecipeMotifyViewController::initWithObj(const Json& object, const Json& recipeId)
{
    auto form = std::make_shared<VLRecipeMotifyViewController>();
    PostFormSteps::fillFromObject(*form, object, recipeId, true);
    return form;
}

std::shared_ptr<VLRecipeMotifyViewController> VLRecipeMotifyViewController::initWithTask(const std::shared_ptr<VLBackgroundTask>& task)
{
    auto form = std::make_shared<VLRecipeMotifyViewController>();
    // A null task still gives a form, just with nothing filled in, so callers can set its delegate
    // without a check.
    if (task)
        form->fillFromTask(*task, task->recipeId);
    return form;
}

void VLRecipeMotifyViewController::viewDidLoad()
{
    PostFormScreen::viewDidLoad();
    showKeptContent();
}

void VLRecipeMotifyViewController::sendBtnClick()
{
    if (!prepareSend())
        return;
    if (sendsChangeThroughQueue())
        addToBackgroudTaskList();
    else
        publishRecipeWithoutPictures();
}

void VLRecipeMotifyViewController::publishRecipeWithoutPictures()
{
    Json values = { { "title", txtTitle }, { "content", txtContent }, { "foodId", detailId } };
    values.update(keptVideoParameters());
    // The dropper is handed over as a callable instead of being called here, unlike the queue way,
    // which drops the pending task itself.
    postDirectly(values, pendingTaskDropper());
}

void VLRecipeMotifyViewController::addToBackgroudTaskList()
{
    auto task = PublishFormSteps::makeTask(*this, VLBackgroundTask::Recipe, keptPictures(), PublishFormSteps::KeptOrder::AfterNew);
    task->taskTitle = txtTitle;
    task->recipeId = detailId;
    queueTask(task);
    // Only now: the queue keeps the pending task's pictures that the new task names.
    dropPendingTask();
}

}
