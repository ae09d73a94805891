// CourseFormScreen: what the course publish form and the course modify form add alike to their
// bases (VLPublishViewController, VLModifyViewController): the page name reported while shown, the
// limits (title 30, text 5000 UTF-16 units, never splitting a pair) with their toasts, the older
// screens' service they hold, the steps of a send (one at a time, texts read and checked, the
// loading overlay) and the direct "app/garden/courseAdd" with its answer.
#pragma once

#include "classlife/courses/CourseDealService.h"

#include "core/BaseServiceDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TextView.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class VLMediaFormViewController;

// The steps themselves, on the form's base.
class CourseFormSteps {
public:
    CourseFormSteps() = delete;

    static constexpr std::size_t kTitleLimit = 30;
    static constexpr std::size_t kContentLimit = 5000;
    static constexpr const char* kTitleTooLong = "课程标题最多输入30字";
    static constexpr const char* kContentTooLong = "课程内容最多输入5000字";
    static constexpr const char* kPublishing = "正在发布……";
    static constexpr const char* kPublished = "发布成功";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kAddPath = "app/garden/courseAdd";

    static bool shouldChangeText(VLMediaFormViewController& form, TextView& view, const std::string& text);
    static void textDidChange(VLMediaFormViewController& form, TextView& view);
    static void cutAfterEmotion(VLMediaFormViewController& form);
    // The first steps of a send; false (the send over) when it stops there.
    static bool prepare(VLMediaFormViewController& form);
    // Posts `body` (the common parameters are added) and handles the answer.
    // `accepted` runs when the server has taken the post, also after the form was left.
    static void postDirectly(VLMediaFormViewController& form, const Json& body, std::function<void()> accepted = {});

private:
    static void answered(VLMediaFormViewController& form, const Json* answer);
};

template<class Base>
class CourseFormScreen : public Base, public BaseServiceDelegate {
public:
    explicit CourseFormScreen(const char* pageName)
        : m_pageName(pageName)
    {
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text) override
    {
        return CourseFormSteps::shouldChangeText(*this, textView, text);
    }
    void textViewDidChange(TextView& textView) override { CourseFormSteps::textDidChange(*this, textView); }
    void selectEmotionName(const std::string& name) override
    {
        Base::selectEmotionName(name);
        CourseFormSteps::cutAfterEmotion(*this);
    }

    // The older screens' service; the forms send nothing through it.
    const std::shared_ptr<CourseDealService>& courseDealService() const { return m_courseDealService; }

private:
    const char* m_pageName;
    std::shared_ptr<CourseDealService> m_courseDealService;
};

}
