// PublishRecipeViewController: "发布食谱" or "修改食谱" of the older recipe list: a text and at most
// one picture, no title, sent in one request ("food.do?save" or "food.do?update"); the list is told
// and the page closes once the server has it.
//
//     auto page = PublishRecipeViewController::initWithTitle("");   // or initWithObj(row)
//     page->delegate = list;
#pragma once

#include "classlife/OlderPostPublishPage.h"

#include <memory>
#include <string>

namespace vorlo {

class PublishRecipeViewController : public OlderPostPublishPage {
public:
    static const Kind kind;

    // The argument is not used.
    static std::shared_ptr<PublishRecipeViewController> initWithTitle(const std::string& title);
    static std::shared_ptr<PublishRecipeViewController> initWithObj(const Json& row);
    PublishRecipeViewController();

protected:
    std::shared_ptr<BaseService> makeService(std::shared_ptr<BaseServiceDelegate> delegate) override;
    void publish(BaseService& service, const Files& files) override;
    void modify(BaseService& service, const Files& files) override;
};

}
