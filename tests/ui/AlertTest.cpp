#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

class Chooser : public AlertViewDelegate, public ActionSheetDelegate {
public:
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView& alert, int index) override { calls.push_back("alert " + alert.buttonTitleAtIndex(index)); }
    void didDismissWithButtonIndex(AlertView&, int index) override { calls.push_back("alert gone " + std::to_string(index)); }
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override { calls.push_back("sheet " + sheet.buttonTitleAtIndex(index)); }
};

TEST(AlertView, TapsAButtonByTitleAndTellsTheDelegate)
{
    UiEnvironment env;
    auto chooser = std::make_shared<Chooser>();
    auto alert = std::make_shared<AlertView>("提示", "确定退出吗？", chooser, "取消", std::vector<std::string> { "确认退出" });
    alert->setTag(7);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确认退出");
    EXPECT_FALSE(alert->tapButton("确认退出"));  // not shown yet
    alert->show();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts().front()->tag(), 7);
    EXPECT_FALSE(alert->tapButton("没有"));
    EXPECT_TRUE(AlertView::visibleAlerts().front()->tapButton("确认退出"));
    EXPECT_EQ(chooser->calls, (std::vector<std::string> { "alert 确认退出", "alert gone 1" }));
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST(AlertView, WithoutCancelAndWithAddedButtons)
{
    UiEnvironment env;
    auto alert = std::make_shared<AlertView>("", "msg", std::weak_ptr<AlertViewDelegate> {}, "");
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->addButtonWithTitle("好"), 0);
    alert->show();
    alert->show();
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_TRUE(alert->tapButtonAtIndex(0));  // no delegate: just closes
    EXPECT_FALSE(alert->isVisible());
}

TEST(ActionSheet, OrdersDestructiveOthersCancel)
{
    UiEnvironment env;
    auto chooser = std::make_shared<Chooser>();
    auto host = std::make_shared<View>();
    auto sheet = std::make_shared<ActionSheet>("", chooser, "取消", "删除", std::vector<std::string> { "拍照", "从相册选择" });
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "拍照");
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showInView(host);
    EXPECT_EQ(ActionSheet::visibleSheets().front()->shownInView(), host);
    EXPECT_TRUE(sheet->tapButton("从相册选择"));
    EXPECT_EQ(chooser->calls, (std::vector<std::string> { "sheet 从相册选择" }));
    EXPECT_TRUE(ActionSheet::visibleSheets().empty());
}

}
}
