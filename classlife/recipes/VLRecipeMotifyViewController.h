// VLRecipeMotifyViewController: "修改食谱", the sender's change of a recipe: its title, text, kept
// and new pictures or its video. Text alone, or text with the kept video, is sent at once
// ("app/garden/foodAdd" with "foodId"); anything with pictures or a new video goes through a
// recipe task of the publish queue (the new pictures before the kept ones). Opened on a failed
// pending publication, it resubmits it as a new recipe and takes it out of the queue.
//
//     auto form = VLRecipeMotifyViewController::initWithObj(row, row["foodId"]);
//     form->delegate = list;
#pragma once

#include "classlife/PostFormScreen.h"
#include "classlife/recipes/RecipeDealService.h"

#include "widgets/forms/VLModifyViewController.h"

#include <memory>

namespace vorlo {

class VLBackgroundTask;

class VLRecipeMotifyViewController : public PostFormScreen<VLModifyViewController, RecipeDealService> {
public:
    static constexpr const char* kPageName = "修改食谱";

    // A recipe row as the list or the detail holds it, and its id.
    static std::shared_ptr<VLRecipeMotifyViewController> initWithObj(const Json& object, const Json& recipeId);
    // A pending publication of the queue (a new recipe, or a change that keeps its recipe id).
    static std::shared_ptr<VLRecipeMotifyViewController> initWithTask(const std::shared_ptr<VLBackgroundTask>& task);
    VLRecipeMotifyViewController();

    void viewDidLoad() override;
    void sendBtnClick() override;
    void publishRecipeWithoutPictures();
    void addToBackgroudTaskList();
};

}
