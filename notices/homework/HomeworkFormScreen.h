// HomeworkFormScreen: what the homework publish form and the modify form add alike to their bases
// (VLPublishViewController, VLModifyViewController): the page name reported while shown, the input
// limits of the mode, the answer layout's hint, the older screens' service they hold, and the first
// steps of a send (one at a time, editing ended, the texts read and checked).
#pragma once

#include "notices/homework/HomeworkFormSupport.h"
#include "notices/HomeworkDealService.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/shell/ToastChannel.h"

#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

namespace vorlo {

template<class Base>
class HomeworkFormScreen : public Base, public BaseServiceDelegate {
public:
    explicit HomeworkFormScreen(const char* pageName)
        : m_pageName(pageName)
    {
    }

    // The answer layouts (without a title area).
    virtual bool isAnswer() const = 0;

    void viewDidLoad() override
    {
        Base::viewDidLoad();
        if (!m_homeworkDealService)
            m_homeworkDealService = std::make_shared<HomeworkDealService>(
                std::static_pointer_cast<BaseServiceDelegate>(std::dynamic_pointer_cast<HomeworkFormScreen>(this->shared_from_this())));
        if (!isAnswer())
            return;
        if (auto label = this->contentLab.lock())
            label->setHidden(true);
        HomeworkFormSupport::showAnswerHint(*this);
    }
    void viewWillAppear(bool animated) override
    {
        Base::viewWillAppear(animated);
        AnalyticsClient::shared().beginLogPageView(m_pageName);
    }
    void viewWillDisappear(bool animated) override
    {
        Base::viewWillDisappear(animated);
        AnalyticsClient::shared().endLogPageView(m_pageName);
    }

    bool shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text) override
    {
        return HomeworkFormSupport::shouldChangeText(*this, textView, text, isAnswer());
    }
    void textViewDidChange(TextView& textView) override { HomeworkFormSupport::textDidChange(*this, textView, isAnswer()); }
    void selectEmotionName(const std::string& name) override
    {
        Base::selectEmotionName(name);
        HomeworkFormSupport::cutAfterEmotion(*this, isAnswer());
    }

    // A send has something new: text, a new picture or a new video.
    bool checkSubmitHomework() const { return !this->txtContent.empty() || !this->photoArr.empty() || !this->videoArr.empty(); }

    // The older screens' service; the forms send nothing through it.
    const std::shared_ptr<HomeworkDealService>& homeworkDealService() const { return m_homeworkDealService; }
    // A parent's answer to the homework; a teacher's homework to the class, or the one it changes.
    std::string sendKey() const override { return this->sendKeyOf(isAnswer() ? "homeworkCommit" : "homeworkAdd"); }

protected:
    // The first steps of a teacher's send; false when it stops there.
    bool preparePublish()
    {
        if (!beginSend())
            return false;
        this->txtTitle = this->textViewTitle ? this->textViewTitle->text() : std::string();
        if (!this->checkPublishContent())
            return refuse(true);
        ToastChannel::show(HomeworkFormSupport::kCannotDelete);
        return HomeworkFormSupport::checkLengths(*this, false) || refuse(false);
    }
    // The first steps of a parent's send; false when it stops there.
    bool prepareAnswer()
    {
        if (!beginSend())
            return false;
        if (!checkSubmitHomework())
            return refuse(true);
        return HomeworkFormSupport::checkLengths(*this, true) || refuse(false);
    }

private:
    bool beginSend()
    {
        if (!this->startSending())
            return false;
        this->tapBegin();
        this->txtContent = this->textViewContent ? this->textViewContent->text() : std::string();
        return true;
    }
    bool refuse(bool noContent)
    {
        if (noContent)
            HomeworkFormSupport::showNoContent();
        this->finishSending();
        return false;
    }

    const char* m_pageName;
    std::shared_ptr<HomeworkDealService> m_homeworkDealService;
};

}
