/*
 * Lets the user choose classes and all teachers as receivers and hands the choice to the delegate
 * when the right button is tapped. Each entry's "selectState" in m_dataArray is the record of a
 * class's choice, 0 for chosen and 1 for not; a tap changes the entry first and then redraws its
 * button from it. The teachers' choice lives in the tag of btnAllTeacher once the view has loaded.
 * The look of the all-classes button is worked out from the entries after each change.
 */
#include "account/school/SelectClassViewController.h"

#include "core/shell/ToastChannel.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

constexpr const char* chosenBackground = "select-class-bg";
constexpr const char* notChosenBackground = "select-class-bg-2";
constexpr Color hintColor = Color::rgb(136, 136, 136);
// The teachers and all-classes buttons stand above the class rows.
constexpr double kTopRowY = 28;

// The 50 is five gaps of 10: one at each edge and three between four columns. On a 375-point
// screen 325 / 4 is 81.25, cut to 81 so that the buttons have a whole width.
double buttonWidth(double screenWidth) { return std::floor((screenWidth - 50) / 4); }

std::shared_ptr<Button> makeChoiceButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(15));
    return button;
}

}

std::shared_ptr<SelectClassViewController> SelectClassViewController::initWithData(Json data, Json selectData, Json selectTeacher)
{
    return std::make_shared<SelectClassViewController>(std::move(data), std::move(selectData), std::move(selectTeacher));
}

// For the teachers only 0 counts as chosen, so a 2 means not chosen, whereas a class entry with
// state 2 counts as chosen.
SelectClassViewController::SelectClassViewController(Json data, Json selectData, Json selectTeacher)
    : BaseViewController(kNibName)
    , m_dataArray(Json::array())
    , m_selectClassIds(json::isNull(selectData) ? std::string() : json::description(selectData))
    , m_teacherFlag(json::integerValue(selectTeacher) == 0 ? kChosen : kNotChosen)
{
    registerLayout();
    // Copies, so that going back leaves the caller's entries as they were. A state other than 0
    // and 1 is drawn as chosen, so it is kept as 0.
    if (data.is_array()) {
        for (Json entry : data) {
            // A state can be written only into an object, so other entries are dropped and
            // m_dataArray may be shorter than the list passed in.
            if (!entry.is_object())
                continue;
            entry["selectState"] = isChosen(entry) ? kChosen : kNotChosen;
            m_dataArray.push_back(std::move(entry));
        }
    }
}

SelectClassViewController::~SelectClassViewController() = default;

void SelectClassViewController::registerLayout()
{
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<SelectClassViewController>(kNibName, [](SelectClassViewController& owner) {
        Rect screen = Screen::main().bounds();
        double width = buttonWidth(screen.width());
        auto root = std::make_shared<View>(screen);
        root->setBackgroundColor(Color::whiteColor());
        owner.scrollView = std::make_shared<ScrollView>(root->bounds());
        owner.scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        root->addSubview(owner.scrollView);
        auto receivers = std::make_shared<Label>(Rect { 10, 6, screen.width() - 20, 18 });
        receivers->setText("发送对象");
        receivers->setFont(Font::systemFont(14));
        receivers->setTextColor(hintColor);
        owner.scrollView->addSubview(receivers);
        owner.btnAllTeacher = makeChoiceButton({ 10, kTopRowY, width, kButtonHeight }, "全体老师");
        owner.scrollView->addSubview(owner.btnAllTeacher);
        // Lines up with the second column of the class grid: 20 + width is the x that
        // classButtonFrame gives for index 1.
        owner.btnAllClass = makeChoiceButton({ 20 + width, kTopRowY, width, kButtonHeight }, "全部班级");
        owner.scrollView->addSubview(owner.btnAllClass);
        owner.classTitle = std::make_shared<Label>(Rect { 10, 68, screen.width() - 20, 18 });
        owner.classTitle->setText("班级");
        owner.classTitle->setFont(Font::systemFont(14));
        owner.classTitle->setTextColor(hintColor);
        owner.scrollView->addSubview(owner.classTitle);
        return Nib::Objects { root };
    });
}

// The one test for a class's state. Drawing, flipping and collecting the result go through it, so
// they agree on unusual values.
bool SelectClassViewController::isChosen(const Json& entry) { return json::integerValue(entry, "selectState") != kNotChosen; }

// Changes the look only; callers have to update the entry or the tag themselves.
void SelectClassViewController::setLook(Button& button, bool chosen)
{
    button.setBackgroundImage(Image::imageNamed(chosen ? chosenBackground : notChosenBackground), ControlState::Normal);
    button.setTitleColor(chosen ? Color::whiteColor() : Color::black(), ControlState::Normal);
}

// Fills rows of four from the left. Index 5 falls in column 1 of row 1: on a 375-point screen x is
// 10 + 91 = 101, and y is one row pitch below the first row.
Rect SelectClassViewController::classButtonFrame(std::size_t index, double screenWidth)
{
    double width = buttonWidth(screenWidth);
    double column = static_cast<double>(index % 4);
    double row = static_cast<double>(index / 4);
    return { 10 + column * (width + 10), kFirstRowY + row * kRowPitch, width, kButtonHeight };
}

double SelectClassViewController::contentHeight(std::size_t count)
{
    // Rounds up to whole rows: 4 classes make 1 row, 5 make 2. The first row is already within the
    // 125, so 9 classes add two pitches. The test for more than one row also keeps the unsigned
    // subtraction from wrapping when there are no classes.
    std::size_t rows = (count + 3) / 4;
    return 125 + kRowPitch * static_cast<double>(rows > 1 ? rows - 1 : 0);
}

void SelectClassViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringSelectObject", "", "VorloLocal"));
    addRightButtonWithSourceImage("btn-ok-bg");
    scrollView->setFrame(view()->bounds());
    btnAllTeacher->addTarget(this, &SelectClassViewController::btnAllTeacherAction, ControlEvent::TouchUpInside);
    btnAllClass->addTarget(this, &SelectClassViewController::btnAllClassAction, ControlEvent::TouchUpInside);

    // From here on the tag holds the teachers' state, and m_teacherFlag remains only the starting
    // value.
    btnAllTeacher->setTag(m_teacherFlag);
    setLook(*btnAllTeacher, m_teacherFlag == kChosen);
    buildClassButtons();
    // Needed for an empty list, where buildClassButtons returns before it draws anything.
    drawAllClassButton();
    scrollView->setContentSize({ view()->bounds().width(), contentHeight(m_dataArray.size()) });
}

void SelectClassViewController::buildClassButtons()
{
    // Builds the buttons once; a second set would break the match between a button's position in
    // m_classButtons and its entry's index.
    if (!m_classButtons.empty() || m_dataArray.empty())
        return;
    double screenWidth = Screen::main().bounds().width();
    for (std::size_t index = 0; index < m_dataArray.size(); ++index) {
        auto button = makeChoiceButton(classButtonFrame(index, screenWidth), json::description(m_dataArray[index], "className"));
        // The tag is the entry's index, which classButtonAction reads back, so m_dataArray must
        // keep its order and size while the buttons exist.
        button->setTag(static_cast<int>(index));
        button->addTarget(this, &SelectClassViewController::classButtonAction, ControlEvent::TouchUpInside);
        scrollView->addSubview(button);
        // Stored before drawing, because drawClassButton finds the button by its index in
        // m_classButtons.
        m_classButtons.push_back(std::move(button));
        drawClassButton(index);
    }
}

void SelectClassViewController::drawClassButton(std::size_t index)
{
    if (index < m_classButtons.size())
        setLook(*m_classButtons[index], isChosen(m_dataArray[index]));
    // One class can complete or break the full choice, so the all-classes button is brought up to
    // date with every class button.
    drawAllClassButton();
}

void SelectClassViewController::drawAllClassButton()
{
    if (!btnAllClass)
        return;
    // An empty list counts as all chosen, since all_of is true when there is nothing to test.
    bool all = std::all_of(m_dataArray.begin(), m_dataArray.end(), [](const Json& entry) { return isChosen(entry); });
    btnAllClass->setTag(all ? kChosen : kNotChosen);
    setLook(*btnAllClass, all);
}

void SelectClassViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void SelectClassViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void SelectClassViewController::btnAllTeacherAction()
{
    int flipped = btnAllTeacher->tag() == kChosen ? kNotChosen : kChosen;
    btnAllTeacher->setTag(flipped);
    setLook(*btnAllTeacher, flipped == kChosen);
}

void SelectClassViewController::classButtonAction(Button& button)
{
    auto index = static_cast<std::size_t>(button.tag());
    // A negative tag becomes a huge number in the cast, so this one test covers both ends of the
    // range.
    if (index >= m_dataArray.size())
        return;
    Json& entry = m_dataArray[index];
    entry["selectState"] = isChosen(entry) ? kNotChosen : kChosen;
    drawClassButton(index);
}

void SelectClassViewController::btnAllClassAction()
{
    // Worked out before anything changes, because drawClassButton rewrites this tag. With three of
    // five classes chosen the tag says not all, so the tap chooses all five, and the next tap
    // clears them.
    int state = btnAllClass->tag() == kChosen ? kNotChosen : kChosen;
    for (Json& entry : m_dataArray)
        entry["selectState"] = state;
    // Runs after all entries are set, so each redraw of the all-classes button sees the finished
    // list.
    for (std::size_t index = 0; index < m_classButtons.size(); ++index)
        drawClassButton(index);
    // An empty list has no class button to bring the all-classes button in line.
    btnAllClass->setTag(state);
    setLook(*btnAllClass, state == kChosen);
}

// "selectClassData" carries every entry, chosen or not, while the count and the ids cover the
// chosen ones. With ids 3 and 7 chosen and 9 not, the count is 2, the ids are "3,7" and
// "isAllMember" is kNotChosen. An empty list gives a count of 0 and no ids, yet "isAllMember" is
// kChosen.
Json SelectClassViewController::selectClassInfo(const Json& entries, int teacherTag)
{
    long long count = 0;
    bool all = true;
    std::string ids;
    for (const Json& entry : entries) {
        if (!isChosen(entry)) {
            all = false;
            continue;
        }
        ++count;
        if (!ids.empty())
            ids += ',';
        ids += std::to_string(json::integerValue(entry, "id"));
    }
    return { { "selectCount", count }, { "selectClassData", entries }, { "selectClassId", ids },
        { "selectTeacher", teacherTag == kChosen ? kChosen : kNotChosen }, { "isAllMember", all ? kChosen : kNotChosen } };
}

void SelectClassViewController::rightButtonClickAction()
{
    Json info = selectClassInfo(m_dataArray, btnAllTeacher ? btnAllTeacher->tag() : m_teacherFlag);
    // The teachers alone are enough to go on; only a choice without classes and without teachers
    // is refused, and the screen then stays open.
    if (json::integerValue(info, "selectCount") == 0 && json::integerValue(info, "selectTeacher") != kChosen) {
        ToastChannel::show(kNothingChosen);
        return;
    }
    // The receiver is told before the pop starts, so it has the choice before this screen leaves.
    // Without a receiver the screen still closes.
    if (auto receiver = delegate())
        receiver->returnSelectClassInfo(info);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

}
