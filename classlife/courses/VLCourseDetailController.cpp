#include "classlife/courses/VLCourseDetailController.h"

#include "classlife/courses/GetCourseListService.h"
#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/courses/VLCourseListCell.h"
#include "classlife/courses/VLModifyCourseViewController.h"
#include "notices/NoticeRequest.h"
#include "notices/PendingTaskReports.h"

#include "core/AppSeams.h"
#include "core/HttpRequestData.h"
#include "core/ResponseEnvelope.h"
#include "core/ToastChannel.h"
#include "core/UserInfo.h"
#include "core/UserPermission.h"
#include "core/VLBackgroundTask.h"
#include "core/VLBackgroundTaskManager.h"
#include "core/VLBaseRequest.h"
#include "widgets/CommentBarSizing.h"
#include "widgets/GetRelationString.h"
#include "widgets/InputTextView.h"
#include "widgets/PopDialogView.h"
#include "widgets/VLHeaderViewCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

std::string detailText(const char* key) { return Bundle::localizedString(key, key); }

Json withCommon(const Json& values)
{
    Json body = HttpRequestData().data;
    for (const auto& [key, value] : values.items())
        body[key] = value;
    return body;
}

}

VLCourseDetailController::VLCourseDetailController(Json courseID)
    : m_courseID(std::move(courseID))
{
}

VLCourseDetailController::~VLCourseDetailController() = default;

std::weak_ptr<VLCourseDetailController> VLCourseDetailController::weakSelf()
{
    return std::static_pointer_cast<VLCourseDetailController>(shared_from_this());
}

bool VLCourseDetailController::isShown() const { return navigationController() != nullptr || presentingViewController() != nullptr; }

bool VLCourseDetailController::editsCourses() const
{
    return json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 && UserPermission::hasCourseEditPermission();
}

void VLCourseDetailController::viewDidLoad()
{
    VorloNoticeBaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    view()->setBackgroundColor(Color::whiteColor());
    m_dataSource.clear();
    m_listArray.clear();
    Size screen = Screen::main().bounds().size;
    auto table = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - topInset - restingBarHeight });
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = weakSelf().lock();
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setTable(table);
    view()->addSubview(table);
    view()->bringSubviewToFront(inputTextView());
    setIsThreadRunning(false);
    m_page = 1;
    courseDetailData();
    reload();
    setHintText(kHint);
    inputTextView()->placeHolderLabel()->setText(kHint);
    showLoadingAnimation(true);
    auto weak = weakSelf();
    m_taskObserver = NotificationCenter::defaultCenter().addObserver(VLBackgroundTaskManager::taskNotification, [weak](const Notification& n) {
        if (auto s = weak.lock())
            s->dealbackgroundTaskResultInfo(n.object);
    });
    table->addHeader([weak] {
        if (auto s = weak.lock())
            s->tableHeaderRefresh();
    });
    table->addFooter([weak] {
        if (auto s = weak.lock())
            s->tableFooterLoad();
    });
    loadCommentTimeDic();
    auto user = UserInfo::sharedUserInfo();
    setCommentTimeTag(format("courseComment%@_%@_%@", user->userType, user->userId, m_courseID));
}

void VLCourseDetailController::viewWillAppear(bool animated)
{
    VorloNoticeBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kTitle);
}

void VLCourseDetailController::viewWillDisappear(bool animated)
{
    VorloNoticeBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kTitle);
}

void VLCourseDetailController::backClick()
{
    if (!m_dataSource.empty())
        if (auto delegate = m_delegate.lock())
            delegate->passValue(m_dataSource.front().browseNum, m_index);
    VorloNoticeBaseViewController::backClick();
}

void VLCourseDetailController::reload()
{
    if (table())
        table()->reloadData();
}

void VLCourseDetailController::courseDetailData()
{
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/courseDetail", withCommon({ { "courseId", m_courseID } }),
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->detailAnswered(&answer);
        },
        [weak] {
            if (auto self = weak.lock())
                self->detailAnswered(nullptr);
        });
}

void VLCourseDetailController::detailAnswered(const Json* answer)
{
    showLoadingAnimation(false);
    if (!isShown())
        return;
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    const Json& info = json::member(*answer, "resultInfo");
    if (ResponseEnvelope::hasSuccessResult(*answer) && info.is_object()) {
        m_dictionary = info;
        m_dataSource = { CourseDetailModel::initWithDictionary(info) };
        const CourseDetailModel& model = m_dataSource.front();
        m_readAmount = json::integerValue(Json(model.readAmount));
        m_notReadAmount = json::integerValue(Json(model.notReadAmount));
        auto user = UserInfo::sharedUserInfo();
        m_showEditButton = json::integerValue(user->userType) == 1 && json::integerValue(Json(model.senderId)) == json::integerValue(user->userId);
    } else {
        ToastChannel::show(json::text(*answer, "failInfo"));
    }
    reload();
    getCourseCommentListData();
}

void VLCourseDetailController::tableHeaderRefresh()
{
    m_page = 1;
    getCourseCommentListData();
}

void VLCourseDetailController::tableFooterLoad() { getCourseCommentListData(); }

void VLCourseDetailController::getCourseCommentListData()
{
    if (isThreadRunning()) {
        table()->footerEndRefreshing();
        table()->headerEndRefreshing();
        return;
    }
    setIsThreadRunning(true);
    const int asked = m_page;
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/getCourseCommentList",
        withCommon({ { "courseId", m_courseID }, { "pageIndex", asked } }),
        [weak, asked](const Json& answer) {
            if (auto self = weak.lock())
                self->commentsAnswered(asked, &answer);
        },
        [weak, asked] {
            if (auto self = weak.lock())
                self->commentsAnswered(asked, nullptr);
        });
}

void VLCourseDetailController::commentsAnswered(int askedPage, const Json* answer)
{
    setIsThreadRunning(false);
    table()->footerEndRefreshing();
    table()->headerEndRefreshing();
    if (!isShown())
        return;
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::text(*answer, "failInfo"));
        reload();
        return;
    }
    // A page counts only while it is still the one to come.
    if (askedPage != m_page)
        return;
    const Json& records = json::member(*answer, "resultInfo");
    std::vector<VLCommentListModel> page;
    if (records.is_array())
        for (const Json& record : records)
            if (record.is_object())
                page.push_back(VLCommentListModel::modelWithDic(record));
    if (!page.empty()) {
        if (askedPage == 1)
            m_listArray.clear();
        ++m_page;
        m_listArray.insert(m_listArray.end(), page.begin(), page.end());
    } else if (!m_listArray.empty()) {
        ToastChannel::show(detailText("TOAST_NO_MORE_DATA"));
    }
    reload();
}

std::string VLCourseDetailController::writerName() const
{
    auto user = UserInfo::sharedUserInfo();
    if (json::integerValue(user->userType) != 0)
        return user->userName;
    return user->isVirtualSchoolAccount ? user->userNickNameForShow : GetRelationString::getRelationString();
}

void VLCourseDetailController::sendBtnClicked()
{
    if (!commentIntervalElapsed())
        return;
    std::optional<std::string> trimmed = CommentBarSizing::commentToSend(*inputTextView(), kCommentLimit);
    if (!trimmed)
        return;
    const std::string typed = inputTextView()->textView()->text();
    Json values = { { "courseId", m_courseID }, { "content", typed } };
    m_pendingReply.reset();
    const auto index = static_cast<std::size_t>(submitCommentIndex());
    if (submitCommentType() == 1 && index < m_listArray.size()) {
        VLCommentListModel& comment = m_listArray[index];
        values["replyId"] = comment.a_id;
        m_pendingReply = PendingReply { comment.a_id, index, typed };
        comment.reply.insert(comment.reply.begin(), Json { { "content", *trimmed }, { "nickname", writerName() } });
    }
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/courseSaveReply", withCommon(values),
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->sendAnswered(&answer);
        },
        [weak] {
            if (auto self = weak.lock())
                self->sendAnswered(nullptr);
        });
    tapBegin();
    inputTextView()->textView()->setText("");
    VorloNoticeBaseViewController::textViewDidChange(*inputTextView()->textView());
    reload();
}

void VLCourseDetailController::undoReply()
{
    if (!m_pendingReply)
        return;
    PendingReply reply = *m_pendingReply;
    m_pendingReply.reset();
    if (reply.index < m_listArray.size() && m_listArray[reply.index].a_id == reply.commentId && !m_listArray[reply.index].reply.empty())
        m_listArray[reply.index].reply.erase(m_listArray[reply.index].reply.begin());
    // The text comes back for another try, unless something new was typed meanwhile.
    auto textView = inputTextView()->textView();
    if (textView->text().empty()) {
        textView->setText(reply.text);
        VorloNoticeBaseViewController::textViewDidChange(*textView);
    }
}

void VLCourseDetailController::sendAnswered(const Json* answer)
{
    const bool accepted = answer && ResponseEnvelope::hasSuccessResult(*answer);
    if (accepted) {
        rememberCommentTime();
        m_pendingReply.reset();
    }
    if (!isShown())
        return;
    if (!accepted) {
        ToastChannel::show(answer ? json::text(*answer, "failInfo") : std::string(kNetworkFailure));
        undoReply();
        reload();
        return;
    }
    m_page = 1;
    m_dataSource.clear();
    m_listArray.clear();
    courseDetailData();
    reload();
}

bool VLCourseDetailController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    if (!text.empty() && utf16Length(textView.text()) > kCommentLimit) {
        ToastChannel::show(kTypingLimitToast);
        return false;
    }
    return true;
}

void VLCourseDetailController::commentReplyButtonClick(Button& sender)
{
    setSubmitCommentIndex(sender.tag());
    setSubmitCommentType(1);
    inputTextView()->textView()->becomeFirstResponder();
}

void VLCourseDetailController::commentIsOpenButtonClick(Button& sender)
{
    const auto index = static_cast<std::size_t>(sender.tag());
    if (index >= m_listArray.size())
        return;
    VLCommentListModel& comment = m_listArray[index];
    const std::string previous = comment.isOpen;
    comment.isOpen = json::integerValue(Json(previous)) == 1 ? "0" : "1";
    const Json context = { { "row", index }, { "id", comment.a_id }, { "previous", previous } };
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/replyShieldOpen",
        withCommon({ { "serviceId", comment.a_id }, { "isOpen", comment.isOpen }, { "type", 0 } }),
        [weak, context](const Json& answer) {
            if (auto self = weak.lock())
                self->shieldAnswered(context, &answer);
        },
        [weak, context] {
            if (auto self = weak.lock())
                self->shieldAnswered(context, nullptr);
        });
    table()->reloadSections({ kCommentSection }, TableViewRowAnimation::Automatic);
}

void VLCourseDetailController::shieldAnswered(const Json& context, const Json* answer)
{
    if (answer && ResponseEnvelope::hasSuccessResult(*answer))
        return;
    if (!isShown())
        return;
    ToastChannel::show(answer ? json::text(*answer, "failInfo") : std::string(kNetworkFailure));
    // The flip goes back, on the comment it was made on.
    const auto index = static_cast<std::size_t>(json::integerValue(context, "row"));
    if (index < m_listArray.size() && m_listArray[index].a_id == json::member(context, "id"))
        m_listArray[index].isOpen = json::text(context, "previous");
    table()->reloadSections({ kCommentSection }, TableViewRowAnimation::Automatic);
}

void VLCourseDetailController::revampButtonAction(Button&)
{
    auto form = VLModifyCourseViewController::initWithObj(m_dictionary, m_courseID);
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (navigationController())
        navigationController()->pushViewController(form, true);
}

void VLCourseDetailController::deleteButtonAction(Button&)
{
    if (m_deleting)
        return;
    if (!m_getCourseListService)
        m_getCourseListService = std::make_shared<GetCourseListService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    auto card = std::make_shared<PopDialogView>(std::nullopt, detailText("TOAST_DELETE_COURSE"), detailText("取消"), detailText("确定"));
    auto weak = weakSelf();
    card->rightBlock = [weak] {
        auto self = weak.lock();
        if (!self || self->m_deleting)
            return;
        self->m_deleting = true;
        auto user = UserInfo::sharedUserInfo();
        self->m_getCourseListService->deleteCourse(NoticeRequest::deviceDigest(), user->userId, user->userType, self->m_courseID);
    };
    card->show();
}

void VLCourseDetailController::dataComplete(const Json& result, int tag)
{
    if (tag != GetCourseListService::deleteTag)
        return;
    m_deleting = false;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        if (isShown())
            ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    if (auto delegate = m_delegate.lock())
        delegate->deleteCourse(m_courseID);
    m_dataSource.clear();
    reload();
    if (navigationController())
        navigationController()->popViewController(true);
}

void VLCourseDetailController::dataFailed(const Json&, int tag)
{
    if (tag == GetCourseListService::deleteTag)
        m_deleting = false;
    if (isShown())
        ToastChannel::show(kNetworkFailure);
}

void VLCourseDetailController::dealbackgroundTaskResultInfo(const Json& object)
{
    auto report = PendingTaskReports::parse(object);
    if (!report || report->taskType != VLBackgroundTask::Course || report->failed)
        return;
    m_dataSource.clear();
    m_listArray.clear();
    m_page = 1;
    courseDetailData();
    reload();
}

void VLCourseDetailController::imageClickAction(ImageView& view, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_dataSource.size())
        return;
    const CourseDetailModel& record = m_dataSource[row];
    if (json::integerValue(Json(record.photoType)) == 1) {
        if (record.url.empty())
            return;
        auto player = AppSeams::shared().screens.make("PlayViewController",
            Json { { "videoFileURL", UserInfo::getOssImgUrl(record.url) }, { "videoFileName", record.url } });
        if (player)
            presentViewController(player, true);
        return;
    }
    std::vector<BrowserPhoto> photos;
    auto source = std::static_pointer_cast<ImageView>(view.shared_from_this());
    for (const auto& part : split(record.url, ",")) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(Json(part));
        photo.setSrcImageView(source);
        photos.push_back(std::move(photo));
    }
    if (auto& show = AppSeams::shared().showActivityPhotoBrowser)
        show(std::move(photos), view.tag(), false);
}

int VLCourseDetailController::numberOfSectionsInTableView(TableView&) { return 3; }

int VLCourseDetailController::numberOfRowsInSection(TableView&, int section)
{
    return static_cast<int>(section == kCommentSection ? m_listArray.size() : m_dataSource.size());
}

std::optional<double> VLCourseDetailController::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    switch (indexPath.section) {
    case kContentSection:
        if (!m_cell)
            m_cell = VLCourseDetailCell::fromNib();
        return m_cell->returnCellHeight(row < m_dataSource.size() ? &m_dataSource[row] : nullptr, indexPath);
    case kHeaderSection:
        return editsCourses() ? 100 : 40;
    default: {
        auto cell = std::dynamic_pointer_cast<VLCourseListCell>(cellForRowAtIndexPath(tableView, indexPath));
        return cell ? cell->cellHeight() : 0;
    }
    }
}

std::shared_ptr<TableViewCell> VLCourseDetailController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto weak = weakSelf();
    auto bind = [weak](void (VLCourseDetailController::*method)(Button&)) {
        return [weak, method](Control& sender) {
            if (auto self = weak.lock())
                (self.get()->*method)(static_cast<Button&>(sender));
        };
    };
    switch (indexPath.section) {
    case kContentSection: {
        auto cell = std::dynamic_pointer_cast<VLCourseDetailCell>(tableView.dequeueReusableCellWithIdentifier(VLCourseDetailCell::kNibName));
        if (!cell)
            cell = VLCourseDetailCell::fromNib();
        m_cell = cell;
        cell->delegate = std::static_pointer_cast<CourseCellDelegate>(weak.lock());
        cell->setmodel(row < m_dataSource.size() ? &m_dataSource[row] : nullptr, indexPath);
        for (const auto& button : { cell->deleteButton, cell->reviseButton }) {
            button->setTag(indexPath.row);
            button->removeTarget(nullptr);
        }
        cell->deleteButton->addTarget(bind(&VLCourseDetailController::deleteButtonAction), ControlEvent::TouchUpInside);
        cell->reviseButton->addTarget(bind(&VLCourseDetailController::revampButtonAction), ControlEvent::TouchUpInside);
        return cell;
    }
    case kHeaderSection: {
        auto cell = std::dynamic_pointer_cast<VLHeaderViewCell>(tableView.dequeueReusableCellWithIdentifier(VLHeaderViewCell::layoutName));
        if (!cell) {
            VLHeaderViewCell::registerLayout();
            auto objects = Nib::load(VLHeaderViewCell::layoutName, nullptr);
            cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<VLHeaderViewCell>(objects.front());
        }
        if (cell && row < m_dataSource.size())
            cell->setModel(m_dataSource[row]);
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<VLCourseListCell>(tableView.dequeueReusableCellWithIdentifier(VLCourseListCell::kNibName));
        if (!cell)
            cell = VLCourseListCell::fromNib();
        if (row >= m_listArray.size())
            return cell;
        cell->setData(&m_listArray[row], m_showEditButton);
        cell->setFrame({ 0, 0, Screen::main().size().width, static_cast<double>(cell->cellHeight()) });
        cell->openButton->setTag(indexPath.row);
        cell->openButton->removeTarget(nullptr);
        if (m_showEditButton)
            cell->openButton->addTarget(bind(&VLCourseDetailController::commentIsOpenButtonClick), ControlEvent::TouchUpInside);
        cell->replyButton->setTag(indexPath.row);
        cell->replyButton->removeTarget(nullptr);
        cell->replyButton->addTarget(bind(&VLCourseDetailController::commentReplyButtonClick), ControlEvent::TouchUpInside);
        return cell;
    }
    }
}

void VLCourseDetailController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.section != kHeaderSection || m_dataSource.empty())
        return;
    auto user = UserInfo::sharedUserInfo();
    if (json::integerValue(user->userType) == 0 || user->isVirtualSchoolAccount || !editsCourses())
        return;
    auto records = AppSeams::shared().screens.make("NoticeBrowseRecordViewController",
        Json { { "contentId", m_courseID }, { "browseType", 1 }, { "readAmount", m_readAmount }, { "notReadAmount", m_notReadAmount } });
    if (records && navigationController())
        navigationController()->pushViewController(records, true);
}

}
