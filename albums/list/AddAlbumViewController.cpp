/*
 * Runs the form that adds an album or edits one: its name, its cover and the classes that may see
 * it. The class list is fetched on load and turned into m_classArr, whose row 0 stands for all
 * classes; taps change the checks there, and the table is redrawn from it. A save passes the
 * checks, takes hold of m_saving and then sends the add, the update, or a chain of signing, upload
 * and update for a new cover. Every answer comes back through dataComplete or dataFailed, told
 * apart by its tag, and a save step's answer counts only while m_saving is held.
 */
#include "albums/list/AddAlbumViewController.h"

#include "albums/requests/PhotoService.h"
#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/GetClassListService.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/OssService.h"
#include "core/upload/UploadService.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/screens/DismissKeyboard.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

namespace vorlo {

namespace {

constexpr double kNameRowHeight = 60;
constexpr double kCoverHeight = 100;
constexpr double kFootHeight = 50;
constexpr double kSaveArea = 75;
constexpr double kBarHeight = 64;
constexpr const char* kSignedOutToast = "此账号已在其他手机登录，请退出重新登录！";
constexpr const char* kUploadFailedToast = "上传失败";

// Indexing a JSON object by a missing key adds a null under it. Row 0 has no classList, so
// setAllChecks tests for the key before calling this.
Json& classesOf(Json& grade) { return grade["classList"]; }

std::shared_ptr<Label> titleLabelAt(const Rect& frame, const std::string& text)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(15));
    label->setTextColor(Color::rgb(51, 51, 51));
    return label;
}

std::shared_ptr<View> separatorAt(double y, double width)
{
    auto line = std::make_shared<View>(Rect { 0, y, width, 0.5 });
    line->setBackgroundColor(Color::rgb(221, 221, 221));
    return line;
}

}

// The argument is not read: this constructor always makes an adding form, and the one with album
// details makes an editing form.
AddAlbumViewController::AddAlbumViewController(int)
    : m_initType(0)
{
}

AddAlbumViewController::AddAlbumViewController(std::string albumId, std::string albumName, std::string firstPageUrl, std::string selectClassIds)
    : m_initType(1)
    , m_selectId(std::move(albumId))
    , m_selectName(std::move(albumName))
    , m_imageUrl(std::move(firstPageUrl))
    , m_selectClassIds(std::move(selectClassIds))
{
}

AddAlbumViewController::~AddAlbumViewController()
{
    // The box of a save whose form has gone would stay over the window until its time-out.
    if (m_progress)
        m_progress->stop();
}

std::shared_ptr<AddAlbumViewController> AddAlbumViewController::self()
{
    return std::static_pointer_cast<AddAlbumViewController>(shared_from_this());
}

std::shared_ptr<BaseServiceDelegate> AddAlbumViewController::serviceDelegate()
{
    // The pointer shares ownership with the screen but points at its BaseServiceDelegate part, so
    // holding it keeps the whole screen alive.
    return std::shared_ptr<BaseServiceDelegate>(shared_from_this(), static_cast<BaseServiceDelegate*>(this));
}

void AddAlbumViewController::loadView()
{
    BaseViewController::loadView();
    const Size screen = Screen::main().size();
    const double width = screen.width;
    view()->setBackgroundColor(Color::rgb(242, 242, 242));
    // The scroll view ends above the save area, so the save button stays in place while the form
    // scrolls. On a screen 667 high it is 667 - 64 - 75 = 528 high, and the button starts at 543.
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, width, screen.height - kBarHeight - kSaveArea });
    view()->addSubview(m_scrollView);

    // The head holds the name, cover and class-count bands: 60 + 100 + 50 = 210. An adding form
    // shrinks it in viewDidLoad.
    m_headView = std::make_shared<View>(Rect { 0, 0, width, kNameRowHeight + kCoverHeight + kFootHeight });
    m_headView->setBackgroundColor(Color::whiteColor());
    m_scrollView->addSubview(m_headView);
    m_headView->addSubview(titleLabelAt({ 15, 10, 75, 40 }, "相册名称"));
    m_albumNameField = std::make_shared<TextField>(Rect { 90, 10, width - 105, 40 });
    m_albumNameField->setPlaceholder("请输入相册名称");
    m_albumNameField->setFont(Font::systemFont(15));
    m_headView->addSubview(m_albumNameField);

    m_firstPageView = std::make_shared<View>(Rect { 0, kNameRowHeight, width, kCoverHeight });
    m_firstPageView->setClipsToBounds(true);
    m_firstPageView->addSubview(separatorAt(0, width));
    m_firstPageView->addSubview(titleLabelAt({ 15, 0, 75, kCoverHeight }, "相册封面"));
    m_firstPageImage = std::make_shared<ImageView>(Rect { width - 135, 10, 120, 80 });
    m_firstPageImage->setContentMode(ContentMode::ScaleAspectFill);
    m_firstPageImage->setClipsToBounds(true);
    m_firstPageView->addSubview(m_firstPageImage);
    m_headView->addSubview(m_firstPageView);

    m_footView = std::make_shared<View>(Rect { 0, kNameRowHeight + kCoverHeight, width, kFootHeight });
    m_footView->addSubview(separatorAt(0, width));
    m_footView->addSubview(titleLabelAt({ 15, 0, 75, kFootHeight }, "可见班级"));
    m_classAmountLabel = std::make_shared<Label>(Rect { 90, 0, width - 140, kFootHeight });
    m_classAmountLabel->setFont(Font::systemFont(14));
    m_classAmountLabel->setTextColor(Color::rgb(153, 153, 153));
    m_footView->addSubview(m_classAmountLabel);
    m_arrow = std::make_shared<Button>(ButtonType::Custom, Rect { width - 45, 10, 30, 30 });
    m_footView->addSubview(m_arrow);
    m_headView->addSubview(m_footView);

    m_classTable = std::make_shared<TableView>(Rect { 0, m_headView->frame().maxY(), width, 0 });
    // The table is given its full content height and the outer scroll view does the scrolling, so
    // the two do not compete for a drag.
    m_classTable->setScrollEnabled(false);
    m_classTable->setBackgroundColor(Color::whiteColor());
    m_scrollView->addSubview(m_classTable);

    m_saveBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 20, screen.height - kBarHeight - kSaveArea + 15, width - 40, 45 });
    m_saveBtn->setBackgroundColor(Color::rgb(7, 205, 126));
    m_saveBtn->layer()->setCornerRadius(15);
    m_saveBtn->setClipsToBounds(true);
    m_saveBtn->setTitle("保存", ControlState::Normal);
    m_saveBtn->setTitleColor(Color::whiteColor(), ControlState::Normal);
    view()->addSubview(m_saveBtn);
}

void AddAlbumViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(m_initType == 1 ? "编辑相册" : "添加相册");
    m_selectPhotoId = 0;
    m_changedFirstImage = false;
    // Handlers kept by the screen's own controls hold it weakly; a strong pointer there would keep
    // the screen alive through its own views.
    std::weak_ptr<AddAlbumViewController> weak = self();
    m_dismissKeyboard = DismissKeyboard::setupForDismissKeyboard(self());
    m_nameObserver = NotificationCenter::defaultCenter().addObserver(TextField::TextDidChangeNotification, [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->handleNickNameTextFieldChange();
    }, m_albumNameField.get());
    m_saveBtn->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->saveClickAction();
    }, ControlEvent::TouchUpInside, this);
    m_sendBusy.watch(m_saveBtn, weak, &AddAlbumViewController::isThreadRunning);
    m_arrow->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->arrowClickAction();
    }, ControlEvent::TouchUpInside, this);

    if (m_initType == 1) {
        m_albumNameField->setText(m_selectName);
        m_firstPageImage->setImageWithURL(UserInfo::getImgUrl(Json(m_imageUrl)), Image::imageNamed("default-dym-image640x360"));
        m_firstPageImage->setUserInteractionEnabled(true);
        m_firstPageImage->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->changeFirstPageGesture();
        }));
    } else {
        // An adding form has no cover band. The band shrinks to nothing, the class band moves up
        // from 160 to 60 and the head ends at 110. The table is placed by the head's bottom edge,
        // so this has to come before layoutClassTable.
        const double coverTop = m_firstPageView->frame().y();
        m_firstPageView->setFrame({ 0, coverTop, m_firstPageView->frame().width(), 0 });
        m_firstPageView->setHidden(true);
        m_footView->setFrame({ 0, coverTop, m_footView->frame().width(), kFootHeight });
        m_headView->setFrame({ 0, 0, m_headView->frame().width(), m_footView->frame().maxY() });
    }
    // The class table starts open.
    m_arrow->setTag(1);
    m_arrow->setImage(Image::imageNamed("arrow-up"), ControlState::Normal);
    m_classAmountLabel->setText(m_selectClassIds == allClasses ? allVisibleText : "");
    m_classTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
    m_classTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
    layoutClassTable();

    m_photoService = std::make_shared<PhotoService>(serviceDelegate());
    m_classService = std::make_shared<GetClassListService>(serviceDelegate());
    auto user = UserInfo::sharedUserInfo();
    // The answer arrives in dataComplete under gradeGroupTag; the class rows are built there.
    m_classService->getClassByGradeGroup(PhotoService::deviceDigest(), user->account, user->userId, user->userType, user->schoolId);
}

// The class table ---------------------------------------------------------------------------------

bool AddAlbumViewController::ifClassInTheList(const Json& classId, const std::string& selectClassIds)
{
    // Commas are put round both sides so that only whole ids match: 12 is found in "12,15" but not
    // in "112,15", because ",12," does not occur in ",112,15,".
    return format(",%@,", selectClassIds).find(format(",%@,", json::description(classId))) != std::string::npos;
}

void AddAlbumViewController::initClassTableView(const Json& groups, int actionType)
{
    // The rows are rebuilt from nothing, so open states and checks from an earlier list are
    // dropped. Row 0 carries no classList, and other methods rely on it being first.
    m_classArr = Json::array();
    m_classArr.push_back({ { "className", "全部班级" }, { "open", false }, { "check", false } });
    // Only an edited album that is limited to some classes needs its ids matched. In the other
    // cases each grade and class starts checked.
    const bool partial = actionType == 1 && m_selectClassIds != allClasses;
    for (const Json& group : groups) {
        // A grade or class that is no record is no row.
        if (!group.is_object())
            continue;
        Json grade = { { "className", json::text(group, "firstWord") }, { "open", false }, { "check", !partial },
            { "classList", Json::array() } };
        // One unchecked class makes this false. A grade without classes keeps it true and so is
        // checked, which lets the other grades decide whether everything is visible.
        bool allChecked = true;
        const Json& classes = json::member(group, "className");
        if (classes.is_array()) {
            for (const Json& entry : classes) {
                if (!entry.is_object())
                    continue;
                // The class record is copied whole with its check added, so the names and the id
                // stay available to the cell and to the save.
                Json copy = entry;
                const bool checked = !partial || ifClassInTheList(json::member(copy, "id"), m_selectClassIds);
                copy["check"] = checked;
                allChecked = allChecked && checked;
                grade["classList"].push_back(std::move(copy));
            }
        }
        if (partial)
            grade["check"] = allChecked;
        m_classArr.push_back(std::move(grade));
    }
    if (partial) {
        // The number is taken from the album's stored ids and not from the rows built above:
        // "12,15,18" shows 3. An empty text is counted as 0 without being split.
        const std::size_t count = m_selectClassIds.empty() ? 0 : split(m_selectClassIds, ",").size();
        m_classAmountLabel->setText(format(countVisibleFormat, static_cast<unsigned long>(count)));
    } else {
        m_classArr[0]["check"] = true;
        m_classAmountLabel->setText(allVisibleText);
    }
    reloadClassTable();
}

// Counts the visible classes and returns the number, or -1 when all are visible. It also rewrites
// the count label and m_selectClassIds, so it has to run after each change of a check.
long long AddAlbumViewController::updateSelectClassNumber()
{
    std::size_t checkedRows = 0;
    unsigned long visible = 0;
    for (const Json& grade : m_classArr) {
        const bool checked = json::boolValue(grade, "check");
        if (checked)
            ++checkedRows;
        const Json& classes = json::member(grade, "classList");
        if (!classes.is_array())
            continue;
        // A checked grade makes all its classes count, whatever their own checks say, and a class
        // is counted once even if both are checked.
        for (const Json& entry : classes)
            if (checked || json::boolValue(entry, "check"))
                ++visible;
    }
    // Row 0 is counted with the grades, and one unchecked row is allowed for, so that checking the
    // last grade is enough. With row 0 and three grades, 3 checked rows give 3 + 1 < 4, which is
    // false, so all are visible. Callers must therefore clear row 0 before this call when they
    // uncheck a grade or class.
    if (checkedRows + 1 < m_classArr.size()) {
        // The emptied text makes the save gather the ids from the checks instead of sending a
        // stale "all".
        m_selectClassIds.clear();
        m_classAmountLabel->setText(format(countVisibleFormat, visible));
        return static_cast<long long>(visible);
    }
    showAllVisible();
    return -1;
}

void AddAlbumViewController::showAllVisible()
{
    m_classAmountLabel->setText(allVisibleText);
    m_selectClassIds = allClasses;
}

// Joins the ids of the visible classes with commas in row order, by the same rule as the count
// above. Classes 12 and 15 give "12,15", and nothing checked gives an empty text, which the save
// refuses.
std::string AddAlbumViewController::selectCheckedClassIds() const
{
    std::string ids;
    for (const Json& grade : m_classArr) {
        const bool checked = json::boolValue(grade, "check");
        const Json& classes = json::member(grade, "classList");
        if (!classes.is_array())
            continue;
        for (const Json& entry : classes) {
            if (!checked && !json::boolValue(entry, "check"))
                continue;
            ids += (ids.empty() ? "" : ",") + toText(json::integerValue(entry, "id"));
        }
    }
    return ids;
}

void AddAlbumViewController::setAllChecks(bool checked)
{
    for (Json& grade : m_classArr) {
        grade["check"] = checked;
        if (grade.contains("classList"))
            for (Json& entry : classesOf(grade))
                entry["check"] = checked;
    }
}

// Takes the new state of a row's check box, where the tag is the row. Row 0 passes it to every
// grade and class, and another row passes it to its own classes. Tags outside the table are
// ignored.
void AddAlbumViewController::checkedChange(bool checked, int tag)
{
    if (tag < 0 || static_cast<std::size_t>(tag) >= m_classArr.size())
        return;
    if (tag == 0) {
        setAllChecks(checked);
        updateSelectClassNumber();
    } else {
        Json& grade = m_classArr[static_cast<std::size_t>(tag)];
        grade["check"] = checked;
        for (Json& entry : classesOf(grade))
            entry["check"] = checked;
        // This comes before the count: a row 0 still checked would stand in for the grade just
        // unchecked and make the total look complete.
        if (!checked)
            m_classArr[0]["check"] = false;
        // A result of -1 means the last open grade has been checked, so row 0 is checked to match.
        if (updateSelectClassNumber() == -1)
            m_classArr[0]["check"] = true;
    }
    reloadClassTable();
}

void AddAlbumViewController::clickClassAtIndexPath(const IndexPath& indexPath)
{
    // The section is the grade's row. Section 0 is refused because the all-classes row has no
    // classes to pick.
    if (indexPath.section <= 0 || static_cast<std::size_t>(indexPath.section) >= m_classArr.size())
        return;
    Json& grade = m_classArr[static_cast<std::size_t>(indexPath.section)];
    Json& classes = classesOf(grade);
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= classes.size())
        return;
    Json& entry = classes[static_cast<std::size_t>(indexPath.row)];
    const bool checked = !json::boolValue(entry, "check");
    entry["check"] = checked;
    if (!checked) {
        // A grade left checked would make all its classes count, including the one just unchecked,
        // so both the grade and row 0 have to give way.
        grade["check"] = false;
        m_classArr[0]["check"] = false;
    } else if (std::all_of(classes.begin(), classes.end(), [](const Json& each) { return json::boolValue(each, "check"); })) {
        // Checking the last unchecked class of a grade checks the grade as well; until then the
        // grade stays unchecked and its classes count one by one.
        grade["check"] = true;
    }
    if (updateSelectClassNumber() == -1)
        m_classArr[0]["check"] = true;
    reloadClassTable();
}

double AddAlbumViewController::caculateClassTableViewHeight() const
{
    // Uses the same height rule as the rows themselves. Four closed rows give 200, and opening one
    // with 5 classes adds 150.
    double height = 0;
    for (const Json& grade : m_classArr)
        height += AddAlbumClassCell::caculateCellHeightWithData(grade);
    return height;
}

void AddAlbumViewController::layoutClassTable()
{
    // Closing the table only sets its height to 0. The rows and their checks stay as they are and
    // are still saved.
    const double height = m_arrow->tag() == 1 ? caculateClassTableViewHeight() : 0;
    m_classTable->setFrame({ 0, m_headView->frame().maxY(), m_headView->frame().width(), height });
    // The scrollable height follows the table and leaves 50 points below it, so it must be set
    // after the table's frame.
    m_scrollView->setContentSize({ Screen::main().size().width, m_classTable->frame().maxY() + 50 });
}

void AddAlbumViewController::reloadClassTable()
{
    m_classTable->reloadData();
    layoutClassTable();
}

void AddAlbumViewController::arrowClickAction()
{
    const bool open = m_arrow->tag() == 1;
    // The tag is turned over before the layout, which reads it. The open state of the single
    // grades is kept apart in m_classArr and is not touched.
    m_arrow->setTag(open ? 0 : 1);
    m_arrow->setImage(Image::imageNamed(open ? "arrow-down" : "arrow-up"), ControlState::Normal);
    layoutClassTable();
}

void AddAlbumViewController::cellArrowClickAction(int tag)
{
    if (tag <= 0 || static_cast<std::size_t>(tag) >= m_classArr.size())
        return;
    Json& grade = m_classArr[static_cast<std::size_t>(tag)];
    // The state is kept in the record and not in the cell, so it outlives cell reuse. The reload
    // then gives the row its new height and arrow.
    grade["open"] = !json::boolValue(grade, "open");
    reloadClassTable();
}

int AddAlbumViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_classArr.size()); }

std::optional<double> AddAlbumViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_classArr.size())
        return 0.0;
    return AddAlbumClassCell::caculateCellHeightWithData(m_classArr[static_cast<std::size_t>(indexPath.row)]);
}

std::shared_ptr<TableViewCell> AddAlbumViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<AddAlbumClassCell>(tableView.dequeueReusableCellWithIdentifier(AddAlbumClassCell::reuseIdentifier));
    const bool fresh = !cell;
    if (fresh)
        cell = AddAlbumClassCell::create();
    // The width is set before the data because initWithClassData lays out the grid from the cell's
    // current width.
    cell->setFrame({ 0, 0, tableView.bounds().width(), cell->frame().height() });
    cell->initWithClassData(m_classArr[static_cast<std::size_t>(indexPath.row)], indexPath);
    cell->setDelegate(std::static_pointer_cast<AddAlbumClassClickDelegate>(self()));
    cell->checkBox->setDelegrate(std::static_pointer_cast<UICheckBoxDelegate>(self()));
    // A reused cell already has these handlers. Adding them again could run the toggle twice for
    // one tap and leave the grade as it was. The handlers read the row from the sender's tag,
    // which initWithClassData has just renewed.
    if (fresh) {
        std::weak_ptr<AddAlbumViewController> weak = self();
        auto open = [weak](Control& sender) {
            if (auto screen = weak.lock())
                screen->cellArrowClickAction(sender.tag());
        };
        cell->arrow->addTarget(open, ControlEvent::TouchUpInside, this);
        cell->cellButon->addTarget(open, ControlEvent::TouchUpInside, this);
    }
    return cell;
}

// The name ----------------------------------------------------------------------------------------

void AddAlbumViewController::handleNickNameTextFieldChange()
{
    const std::string& text = m_albumNameField->text();
    // Length is counted in UTF-16 units, so a character outside the basic plane, such as most
    // emoji, takes two. Should setting the shortened text cause another change notice, this test
    // ends it.
    if (utf16Length(text) <= nameLimit)
        return;
    m_albumNameField->setText(utf16Prefix(text, nameLimit));
    ToastChannel::show("相册名称最多10个字");
}

// Saving ------------------------------------------------------------------------------------------

void AddAlbumViewController::saveClickAction()
{
    // The form's checks all come before m_saving is taken, so a refused form has nothing to
    // release.
    if (isThreadRunning())
        return;
    if (StringUtil::checkIfNull(m_albumNameField->text())) {
        ToastChannel::show("请填写相册名称");
        return;
    }
    // Ids are gathered only when the choice is not "all". They are gathered afresh at each save,
    // since a failed one may be followed by new checks.
    if (m_selectClassIds != allClasses)
        m_selectClassIds = selectCheckedClassIds();
    if (m_selectClassIds.empty()) {
        ToastChannel::show("请选择可见班级");
        return;
    }
    // A refused start ends the attempt before the progress box appears, as no answer would come to
    // take the box down.
    if (!m_saving.start(sendKey()))
        return;
    if (!m_progress)
        m_progress = ActivityView::initWithShow(true);
    m_progress->start("正在保存");
    // Only an editing form with a newly chosen cover image goes through signing and upload. An
    // edit without one sends an empty cover address straight away.
    if (m_initType == 0)
        doAddAlbum();
    else if (m_changedFirstImage && m_firstPageImage->image())
        doEditAlbum();
    else
        updateAlbum("");
}

std::string AddAlbumViewController::sendKey() const
{
    // Adds share a key per school and updates have one per album, so saves of two different albums
    // do not block each other.
    return m_initType == 0 ? SendLedger::key("albumAdd", UserInfo::sharedUserInfo()->schoolId) : SendLedger::key("albumUpdate", m_selectId);
}

void AddAlbumViewController::doAddAlbum()
{
    // The add holds the save: its answer ends it, and the album list hears of a new album even
    // when this form has gone.
    auto delegate = m_saving.delegateTellingWhenGone(serviceDelegate(), [opener = m_addAlbumDelegate] {
        if (auto told = opener.lock())
            told->addComplete();
    });
    auto user = UserInfo::sharedUserInfo();
    std::make_shared<PhotoService>(delegate)->addAlbum(PhotoService::deviceDigest(), user->userId, user->userType, m_albumNameField->text(), user->schoolId, user->userId,
        user->userName, m_selectClassIds);
}

void AddAlbumViewController::doEditAlbum()
{
    // The generated name is kept in m_imageUrl because the later steps need the same one: the
    // signed address is looked up under it, and the update sends it as the cover. Replacing it
    // midway would break the chain.
    m_imageUrl = StringUtil::createImageOrVideoName("image", "/albumv3", 0);
    if (!m_ossService)
        m_ossService = std::make_shared<OssService>(serviceDelegate());
    auto user = UserInfo::sharedUserInfo();
    m_ossService->getOssUrl(PhotoService::deviceDigest(), user->userId, user->userType,
        Json::array({ { { "name", m_imageUrl }, { "contentType", "image/jpg" } } }));
}

void AddAlbumViewController::uploadImageToOSS(const std::string& signedUrl)
{
    if (!m_uploadService)
        m_uploadService = std::make_shared<UploadService>(serviceDelegate());
    m_uploadService->putImageToOss(m_firstPageImage->image(), signedUrl);
}

void AddAlbumViewController::updateAlbum(const std::string& coverUrl)
{
    // The name, classes and cover flag are copied at the send, so the opener can be told what was
    // saved even when this form no longer exists to be asked.
    auto delegate = m_saving.delegateTellingWhenGone(serviceDelegate(),
        [opener = m_addAlbumDelegate, name = m_albumNameField->text(), classes = m_selectClassIds, cover = m_changedFirstImage] {
            if (auto told = opener.lock())
                told->editComplete(name, classes, cover);
        });
    // A step answered after its save ended changes nothing.
    if (!delegate)
        return;
    std::make_shared<PhotoService>(delegate)->updateAlbum(Json(m_selectId), m_albumNameField->text(), m_selectClassIds, coverUrl, m_selectPhotoId);
}

bool AddAlbumViewController::isSaveStep(int tag)
{
    // The class list request is deliberately no save step: its answer must get through while no
    // save is held, and its failure must not end one.
    return tag == PhotoService::addAlbumTag || tag == OssService::signTag || tag == OssService::putTag || tag == PhotoService::updateAlbumTag;
}

void AddAlbumViewController::stopSaving()
{
    // The box is made at the first save, so it may be null here. Finishing m_saving is what lets a
    // later save start and makes late step answers be ignored.
    if (m_progress)
        m_progress->stop();
    m_saving.finish();
}

void AddAlbumViewController::saveFailed(const std::string& toast)
{
    stopSaving();
    ToastChannel::show(toast);
}

void AddAlbumViewController::changeFirstPageGesture()
{
    auto choice = std::make_shared<SelectFirstPageImageViewController>(m_selectId, m_selectName);
    // The choice comes back through selectComplete; nothing is sent to the server until the form
    // is saved.
    choice->setDelegate(std::static_pointer_cast<SelectFirstPageImageDelegate>(self()));
    if (auto navigation = navigationController())
        navigation->pushViewController(choice, true);
}

void AddAlbumViewController::selectComplete(const std::shared_ptr<Image>& image, const Json& photoId)
{
    // A null image clears the picture but leaves an earlier change flag set. The save therefore
    // tests the image too, and without one skips the upload.
    if (image)
        m_changedFirstImage = true;
    m_selectPhotoId = photoId;
    m_firstPageImage->setImage(image);
}

// Answers -----------------------------------------------------------------------------------------

void AddAlbumViewController::dataComplete(const Json& result, int tag)
{
    // A step's answer counts only while the save it belongs to is under way.
    if (isSaveStep(tag) && !m_saving.isHeld())
        return;
    const std::string failInfo = json::description(result, "failInfo");
    switch (tag) {
    case GetClassListService::gradeGroupTag: {
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(failInfo);
            return;
        }
        const Json& groups = json::member(result, "resultInfo");
        // An empty or malformed list leaves the table as it was, so row 0 does not appear without
        // grades under it.
        if (groups.is_array() && !groups.empty())
            initClassTableView(groups, m_initType);
        return;
    }
    case PhotoService::addAlbumTag:
        // The save ends before the answer is judged, so a refused add can be corrected and sent
        // again from the same form.
        stopSaving();
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(failInfo);
            return;
        }
        // This tells the opener while the form is still there; the delegate made in doAddAlbum
        // does so when it has gone.
        if (auto delegate = m_addAlbumDelegate.lock())
            delegate->addComplete();
        if (auto navigation = navigationController())
            navigation->popViewController(true);
        return;
    case OssService::signTag: {
        // A result of 5 shows the toast about the account being signed in on another phone; other
        // refusals show the answer's failInfo. Either way saveFailed ends the save.
        if (!ResponseEnvelope::hasSuccessResult(result))
            return saveFailed(json::integerValue(result, "result") == 5 ? std::string(kSignedOutToast) : failInfo);
        // An answer that does not sign the cover's name stops here rather than leave the save hanging.
        const Json& signedUrl = json::member(json::member(result, "resultInfo"), m_imageUrl);
        if (!signedUrl.is_string() || signedUrl.get<std::string>().empty())
            return saveFailed(kUploadFailedToast);
        uploadImageToOSS(signedUrl.get<std::string>());
        return;
    }
    case OssService::putTag:
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            // The upload's reason is read from resultInfo, not failInfo, with a fixed toast when
            // it is empty.
            const std::string info = json::description(result, "resultInfo");
            return saveFailed(info.empty() ? std::string(kUploadFailedToast) : info);
        }
        // The album is pointed at the new cover only once the upload has succeeded, so a failed
        // upload leaves its old cover in place.
        updateAlbum(m_imageUrl);
        return;
    case PhotoService::updateAlbumTag:
        // The box goes and m_saving is released on refusal as well, so the form stays open and can
        // be saved again.
        stopSaving();
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(failInfo);
            return;
        }
        ToastChannel::show("相册信息保存成功");
        if (auto delegate = m_addAlbumDelegate.lock())
            delegate->editComplete(m_albumNameField->text(), m_selectClassIds, m_changedFirstImage);
        if (auto navigation = navigationController())
            navigation->popViewController(true);
        return;
    default:
        return;
    }
}

void AddAlbumViewController::dataFailed(const Json&, int tag)
{
    // A failure that arrives after its save has ended is dropped without a toast. A failed class
    // list shows the toast but leaves a save in progress untouched.
    if (isSaveStep(tag) && !m_saving.isHeld())
        return;
    ToastChannel::show(PhotoService::networkFailureToast);
    if (isSaveStep(tag))
        stopSaving();
}

}
