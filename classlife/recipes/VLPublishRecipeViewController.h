// VLPublishRecipeViewController: "发布食谱", a teacher's new recipe: a title, a text with emotions,
// and up to nine pictures or one recorded video. Without media it is sent at once
// ("app/garden/foodAdd"); with media it becomes a recipe task of the publish queue and the form
// closes.
//
//     auto form = VLPublishRecipeViewController::initWithTitle("");
//     form->delegate = list;   // none from the score tasks
#pragma once

#include "classlife/PostFormScreen.h"
#include "classlife/recipes/RecipeDealService.h"

#include "widgets/forms/VLPublishViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class VLPublishRecipeViewController : public PostFormScreen<VLPublishViewController, RecipeDealService> {
public:
    static constexpr const char* kPageName = "发布食谱";

    // The title argument is not used.
    static std::shared_ptr<VLPublishRecipeViewController> initWithTitle(const std::string& title);
    VLPublishRecipeViewController();

    void sendBtnClick() override;
    void publishRecipeWithoutPictures();
    void addToBackgroudTaskList();
};

}
