/*
 * Takes a request for a kindergarten that can't be found by search: its name, a contact phone and
 * its area. The area comes from a picker screen, which answers through putTransferData(); that
 * call fills both the text that is shown and checked and the three names that are sent. Submitting
 * goes through the send ledger under a key for the account, and the button watches the same key.
 * Success closes the screen, while a failure leaves the form as it was.
 */
#include "account/school/ApplySchoolViewController.h"

#include "account/CodeForm.h"
#include "account/school/SchoolForm.h"
#include "account/school/SchoolService.h"
#include "core/requests/AccountRequest.h"
#include "core/shell/AppSeams.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/SendLedger.h"
#include "core/network/ResponseEnvelope.h"
#include "core/StringUtil.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

constexpr double unlistedRowHeight = 44;
constexpr const char* unlistedAreaPlaceholder = "请选择幼儿园所在地区";
constexpr Color unlistedPlaceholderColor = Color::rgb(199, 199, 205);

}

std::shared_ptr<ApplySchoolViewController> ApplySchoolViewController::create() { return std::make_shared<ApplySchoolViewController>(); }

ApplySchoolViewController::ApplySchoolViewController()
    : AnalyticsPageScreen(kPageName)
{
}

// The box exists only once viewDidLoad() has run, hence the test.
ApplySchoolViewController::~ApplySchoolViewController()
{
    if (m_activity)
        m_activity->stop();
}

// The three fields share one message for missing input; the phone's form is judged only when all
// of them are filled.
std::optional<std::string> ApplySchoolViewController::refusal(const std::string& name, const std::string& phone, const std::string& area)
{
    if (name.empty() || phone.empty() || area.empty())
        return "信息输入不完整";
    if (!StringUtil::validateMobile(phone))
        return "请输入有效的手机号";
    return std::nullopt;
}

void ApplySchoolViewController::viewDidLoad()
{
    AnalyticsPageScreen::viewDidLoad();
    titleLabel()->setText("幼儿园申请");
    buildForm();
    auto self = std::static_pointer_cast<ApplySchoolViewController>(shared_from_this());
    // The delegate is set on the phone field only. The name is limited in another way, by the
    // watch below, which cuts the text after it has changed.
    m_phone->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    m_nameWatch = CodeForm::watchText(m_name, [](TextField& field) { SchoolForm::cutToLimit(field, kNameLimit, "幼儿园名称最多16字"); });
    CodeForm::tapEndsEditing(view());
    m_activity = ActivityView::initWithShow(false);
    // The person's request out, from this form or another, keeps the submit off until its answer.
    m_sendBusy.watch(m_btnSubmit, [] { return SendLedger::shared().isBusy(sendKey()); });
}

// Static, so the busy check in viewDidLoad() can call it without capturing the screen. The account
// is read at each call, and the submit has to use this same key for the button to follow it.
std::string ApplySchoolViewController::sendKey() { return SendLedger::key("applyUnExistSchool", UserInfo::sharedUserInfo()->account); }

void ApplySchoolViewController::buildForm()
{
    double width = Screen::main().size().width;
    auto& root = *view();
    CodeForm::paintBackground(root);
    m_name = CodeForm::field(root, { 0, 15, width, unlistedRowHeight }, "请输入幼儿园名称（最多16字）");
    m_phone = CodeForm::field(root, { 0, 15 + unlistedRowHeight + 1, width, unlistedRowHeight }, "请输入联系电话");
    m_phone->setKeyboardType(KeyboardType::NumberPad);

    // Each row is 44 high with a gap of 1, so the rows start at 15, 60 and 105. This one ends at
    // 149, which puts the hint at 159 and the submit button at 209.
    m_btnArea = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 15 + 2 * (unlistedRowHeight + 1), width, unlistedRowHeight });
    m_btnArea->setBackgroundColor(Color::whiteColor());
    m_areaLabel = std::make_shared<Label>(Rect { CodeForm::margin, 0, width - 2 * CodeForm::margin, unlistedRowHeight });
    m_areaLabel->setFont(Font::systemFont(15));
    // The label covers most of the button, so it must not take the touches meant for it.
    m_areaLabel->setUserInteractionEnabled(false);
    m_btnArea->addSubview(m_areaLabel);
    showArea();
    m_btnArea->addTarget(this, &ApplySchoolViewController::btnAreaClickAction, ControlEvent::TouchUpInside);
    root.addSubview(m_btnArea);

    CodeForm::label(root, { CodeForm::margin, m_btnArea->frame().maxY() + 10, width - 2 * CodeForm::margin, 36 },
        "提交后我们会尽快联系幼儿园，开通后您就可以搜索并加入了。", 13);
    m_btnSubmit = CodeForm::submitButton(root, { 20, m_btnArea->frame().maxY() + 60, width - 40, 34 }, "提交");
    m_btnSubmit->addTarget(this, &ApplySchoolViewController::btnSubmitClickAction, ControlEvent::TouchUpInside);
}

// The result says whether the edit may happen, so the refusal is negated. Edits to any other field
// pass unchecked.
bool ApplySchoolViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    if (&field != m_phone.get())
        return true;
    return !SchoolForm::refusesInsertion(field, replacement, kPhoneLimit, "手机号最多11位");
}

void ApplySchoolViewController::btnAreaClickAction()
{
    view()->endEditing(true);
    ScreenArgs args(Json { { "actionType", kAreaActionType } });
    // Names this screen as the one the picker hands its choice to, through putTransferData(). The
    // picker is made by name, and if none is made or there is no navigation, the tap has no
    // further effect.
    args.setOpener<CommonTransferDataBackDelegate>(std::static_pointer_cast<ApplySchoolViewController>(shared_from_this()));
    auto picker = AppSeams::shared().screens.make("SelectAreaViewController", args);
    if (picker && navigationController())
        navigationController()->pushViewController(picker, true);
}

// Expects the names joined by "#". For "广东省#深圳市#南山区" the three parts go to the province, city and
// county, and the label shows "广东省深圳市南山区". The size test guards the indexing; parts after the
// third are shown but not sent.
void ApplySchoolViewController::putTransferData(const Json& data, int)
{
    std::string text = json::text(data);
    auto parts = split(text, "#");
    if (parts.size() >= 3) {
        m_provinceName = parts[0];
        m_cityName = parts[1];
        m_countyName = parts[2];
    }
    m_chooseArea = replaceAll(text, "#", "");
    showArea();
}

// A label has no placeholder of its own, so an empty area is drawn as grey hint text here.
// refusal() tests m_chooseArea and not the label, so the hint never counts as input.
void ApplySchoolViewController::showArea()
{
    m_areaLabel->setText(m_chooseArea.empty() ? unlistedAreaPlaceholder : m_chooseArea);
    m_areaLabel->setTextColor(m_chooseArea.empty() ? unlistedPlaceholderColor : Color::black());
}

void ApplySchoolViewController::btnSubmitClickAction()
{
    view()->endEditing(true);
    if (auto message = refusal(m_name->text(), m_phone->text(), m_chooseArea)) {
        ToastChannel::show(*message);
        return;
    }
    const bool sent = LedgerSendDelegate::send<SchoolService>(sendKey(), std::static_pointer_cast<BaseServiceDelegate>(
                                                                             std::static_pointer_cast<ApplySchoolViewController>(shared_from_this())),
        [&](SchoolService& service) {
            service.applyUnExistSchool(AccountRequest::deviceDigest(), UserInfo::sharedUserInfo()->account, m_name->text(), m_phone->text(),
                m_provinceName, m_cityName, m_countyName);
        });
    if (!sent)
        return;
    // Goes up only for a request that went out, because dataComplete() and dataFailed() are what
    // take it down again.
    m_activity->start("正在提交");
}

void ApplySchoolViewController::dataComplete(const Json& result, int tag)
{
    if (tag != SchoolService::applyUnExistSchoolTag)
        return;
    // Stopped before the result is judged, so the box goes away on a refusal as well as on
    // success.
    m_activity->stop();
    if (!ResponseEnvelope(result).isSuccess()) {
        ToastChannel::show("提交失败");
        return;
    }
    ToastChannel::show("提交成功");
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void ApplySchoolViewController::dataFailed(const Json&, int)
{
    // The request layer has told the user; the form keeps what it holds.
    m_activity->stop();
}

}
