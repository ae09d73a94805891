// SelectClassViewController: the multi-choice chooser of a publication's receivers: any set of the
// school's classes and, apart from them, all teachers. It edits its own copy of the caller's entries
// ({"id", "className", "selectState": 0 chosen, 1 not}) and, on confirming, answers its delegate
// with returnSelectClassInfo (see ReleaseNoticeDelegate) and pops itself; going back answers nothing.
//
//     auto chooser = SelectClassViewController::initWithData(classData, selectClassIds, selectTeacher);
//     chooser->setDelegate(weak_from_this());
//     navigationController()->pushViewController(chooser, true);
#pragma once

#include "core/protocols/ReleaseNoticeDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class Label;
class ScrollView;

class SelectClassViewController : public BaseViewController {
public:
    static constexpr const char* kNibName = "SelectClassViewController";
    static constexpr const char* kPageName = "选择发布对象";
    static constexpr const char* kNothingChosen = "您还未选择任何发送对象";
    // A button's tag and an entry's "selectState".
    static constexpr int kChosen = 0;
    static constexpr int kNotChosen = 1;
    static constexpr double kButtonHeight = 35;
    static constexpr double kFirstRowY = 90;
    static constexpr double kRowPitch = 45;

    // The entries, the caller's "selectClassId" text (kept, not read: the choice is in the entries)
    // and the teachers flag (0 chosen, 1 not; null counts as 0).
    static std::shared_ptr<SelectClassViewController> initWithData(Json data, Json selectData, Json selectTeacher);
    SelectClassViewController(Json data, Json selectData, Json selectTeacher);
    ~SelectClassViewController() override;

    static void registerLayout();

    std::shared_ptr<ReleaseNoticeDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ReleaseNoticeDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The confirm button (the bar's right button).
    void rightButtonClickAction() override;
    void btnAllTeacherAction();
    void btnAllClassAction();
    void classButtonAction(Button& button);

    // What confirming answers for `entries` and the teachers button's tag.
    static Json selectClassInfo(const Json& entries, int teacherTag);
    // The frame of the class button at `index` on a screen `screenWidth` wide.
    static Rect classButtonFrame(std::size_t index, double screenWidth);
    // The scrolling content's height for `count` class buttons.
    static double contentHeight(std::size_t count);

    // The chooser's own entries, each with its current "selectState".
    const Json& dataArray() const { return m_dataArray; }
    const std::string& selectClassIds() const { return m_selectClassIds; }
    const std::vector<std::shared_ptr<Button>>& classButtons() const { return m_classButtons; }

    // From the screen's layout.
    std::shared_ptr<ScrollView> scrollView;
    std::shared_ptr<Button> btnAllTeacher;
    std::shared_ptr<Button> btnAllClass;
    std::shared_ptr<Label> classTitle;

private:
    static bool isChosen(const Json& entry);
    static void setLook(Button& button, bool chosen);
    void buildClassButtons();
    void drawClassButton(std::size_t index);
    void drawAllClassButton();

    Json m_dataArray;
    std::string m_selectClassIds;
    int m_teacherFlag { kChosen };
    std::vector<std::shared_ptr<Button>> m_classButtons;
    std::weak_ptr<ReleaseNoticeDelegate> m_delegate;
};

}
