// OlderPostPublishPage: the older one-picture publish and modify pages of courses and recipes: a
// title (a course's, up to 100 characters; a recipe has none), a text of up to 5000 characters
// with emotions and at most one picture, sent in one multipart request ("course.do" or "food.do"
// save or update). The kind names the limits, texts and requests.
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/forms/PublishViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class BaseService;

class OlderPostPublishPage : public PublishViewController, public BaseServiceDelegate {
public:
    static constexpr std::size_t kContentLimit = 5000;
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";

    struct Kind {
        const char* pageName;
        const char* contentTooLong;
        // 0: the page has no title editor.
        std::size_t titleLimit;
        const char* titleTooLong;
        // Texts (or strings-table keys) of a success, a refusal, a missing answer and a failure.
        const char* done;
        const char* refused;
        const char* missing;
        const char* failed;
        const char* idKey;
    };
    using Files = std::vector<std::shared_ptr<const Image>>;

    explicit OlderPostPublishPage(const Kind& kind);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void textViewDidChange(TextView& textView) override;
    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void selectEmotionName(const std::string& name) override;
    void sendBtnClick() override;
    // The page's kind published to the class, or the record it modifies.
    std::string sendKey() const override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

protected:
    // Fills a modify page from a list row.
    void fillFromRow(const Json& row);
    // A service of the page's kind answering `delegate`.
    virtual std::shared_ptr<BaseService> makeService(std::shared_ptr<BaseServiceDelegate> delegate) = 0;
    virtual void publish(BaseService& service, const Files& files) = 0;
    virtual void modify(BaseService& service, const Files& files) = 0;

private:
    bool isTitle(const TextView& view) const { return view.tag() == 0; }
    std::size_t limitOf(const TextView& view) const { return isTitle(view) ? m_kind.titleLimit : kContentLimit; }
    const char* toastOf(const TextView& view) const { return isTitle(view) ? m_kind.titleTooLong : m_kind.contentTooLong; }
    void finished(const char* text);

    const Kind& m_kind;
};

}
