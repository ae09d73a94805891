// ContactsDetailViewController: one contact's details: a teacher's name, role, class and phone, or
// a guardian's account, name and the child's father and mother, each number with its call button,
// and (unless the signed-in account is a virtual school account) a message button.
//
//     auto detail = ContactsDetailViewController::initWithData(record, 1);   // 1 a teacher, 0 a guardian
#pragma once

#include "platform/foundation/Json.h"
#include "widgets/screens/BaseViewController.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;

class ContactsDetailViewController : public BaseViewController {
public:
    static constexpr const char* pageName = "通讯录详情";
    enum CallTag { OwnNumber = 0, FatherNumber = 1, MotherNumber = 2 };

    static std::shared_ptr<ContactsDetailViewController> initWithData(Json record, int type);

    const Json& telData() const { return m_telData; }
    int telType() const { return m_telType; }

    void initUiView();
    void btnClickAction(Button& button);
    void messageBtClick();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<ImageView> logo;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> relation;
    std::shared_ptr<Label> className;
    std::shared_ptr<Label> userAccount;
    std::shared_ptr<Label> teacherTel;
    std::shared_ptr<Button> btnCallTeacher2;
    std::shared_ptr<View> view1;
    std::shared_ptr<Label> guardian;
    std::shared_ptr<Label> guardianName;
    std::shared_ptr<Button> btnCallTeacher;
    std::shared_ptr<View> view2;
    std::shared_ptr<Label> father;
    std::shared_ptr<Label> fatherName;
    std::shared_ptr<Button> btnCallFather;
    std::shared_ptr<View> view3;
    std::shared_ptr<Label> mother;
    std::shared_ptr<Label> motherName;
    std::shared_ptr<Button> btnCallMother;
    // Made by initUiView unless the account is a virtual school account.
    std::shared_ptr<Button> messageButton;

private:
    void buildViews();
    void fillGuardianLine(Label& label, Button& call, const char* nameKey, const char* numberKey);

    Json m_telData;
    int m_telType { 0 };
};

}
