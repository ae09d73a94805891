/*
 * Builds and measures the row that shows a homework post. The layout function creates the views at
 * provisional frames and then calls awakeFromNib, which notes the frame of the teacher's name and
 * makes the media helper; no data may be set before that. Filling the row for display and asking
 * only for its height both end in initImageAndContent, so the height the table reserves and the
 * row it draws come from the same arithmetic. Taps on the pictures go to the weakly held delegate.
 */
#include "notices/homework/VLHomeWorkTeacherSendCell.h"

#include "widgets/cells/HomeworkRowLayout.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr std::size_t kShortTime = 13;
constexpr double kShortTimeNameX = 85;

Nib::Objects teacherSendLayout()
{
    const double w = Screen::main().size().width;
    const double imageHeight = HomeworkRowMedia::imageHeightFor(w);
    auto cell = std::make_shared<VLHomeWorkTeacherSendCell>();
    cell->setFrame({ 0, 0, w, 300 });
    cell->contentView()->setFrame({ 0, 0, w, 300 });
    cell->titleLab = homeworkRowLabel({ 10, 12, w - 20, 22 }, Font::boldSystemFont(17), Color::black());
    cell->timeLab = homeworkRowLabel({ 10, 40, 120, 18 }, Font::systemFont(11), Color::white(0.6));
    cell->teacherName = homeworkRowLabel({ 140, 40, w - 150, 18 }, Font::systemFont(12), Color::white(0.6));
    cell->issuseImgs = std::make_shared<ImageView>(Rect { 10, 66, w - 20, imageHeight });
    cell->playImage = std::make_shared<ImageView>(Rect { 0, 0, 50, 50 });
    cell->playImage->setImage(Image::imageNamed("video-play"));
    cell->content = homeworkRowText({ 10, 66 + imageHeight + 5, w - 20, 20 }, 15);
    cell->modifyBtn = homeworkRowButton({ w - 80, 0, 70, 26 }, "btn-motify", "    修改");
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->titleLab, cell->timeLab, cell->teacherName,
             cell->issuseImgs, cell->content, cell->playImage, cell->modifyBtn })
        cell->contentView()->addSubview(view);
    // Has to follow the creation of the views, since it configures them and reads the frame of
    // teacherName.
    cell->awakeFromNib();
    return { cell };
}

}

VLHomeWorkTeacherSendCell::VLHomeWorkTeacherSendCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<VLHomeWorkTeacherSendCell> VLHomeWorkTeacherSendCell::fromNib() { return homeworkCellFromNib<VLHomeWorkTeacherSendCell>(kNibName, &teacherSendLayout); }

void VLHomeWorkTeacherSendCell::awakeFromNib()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_imageHeight = HomeworkRowMedia::imageHeightFor(Screen::main().size().width);
    issuseImgs->setContentMode(ContentMode::ScaleAspectFill);
    issuseImgs->setClipsToBounds(true);
    configureHomeworkEmojiLabel(*content);
    playImage->setHidden(true);
    m_teacherNameFrame = teacherName->frame();
    m_media = std::make_unique<HomeworkRowMedia>(contentView(), issuseImgs, playImage, content, m_imageHeight);
    // The index path is read when the tap comes, so a reused row reports the place it was last
    // laid out for.
    m_media->onTap = [this](ImageView& tapped) {
        if (auto listener = delegate())
            listener->imageClickAction(tapped, m_curIndex);
    };
}

void VLHomeWorkTeacherSendCell::setmodel(const VLHomeWorkModel& model, const IndexPath& indexPath)
{
    m_curIndex = indexPath;
    titleLab->setText(VLHomeWorkModel::text(model.title));
    const std::string time = VLHomeWorkModel::text(model.formatTime);
    timeLab->setText(time);
    teacherName->setText(VLHomeWorkModel::text(model.name));
    // Starts from the stored frame each time, since a reused row may still carry the shifted x. A
    // time of at most 13 UTF-16 units moves the name from x 140 to 85: "09-12 08:30" has 11 and
    // moves it, "2015-09-12 08:30" has 16 and leaves it.
    Rect name = m_teacherNameFrame;
    if (utf16Length(time) <= kShortTime)
        name.origin.x = kShortTimeNameX;
    teacherName->setFrame(name);
    initImageAndContent(model, indexPath.row);
}

double VLHomeWorkTeacherSendCell::returnCellHeight(const VLHomeWorkModel* model, const IndexPath& indexPath)
{
    if (!model)
        return 0;
    m_curIndex = indexPath;
    return initImageAndContent(*model, indexPath.row);
}

// The media helper places pictures and text and answers where the text ends; the rest hangs below
// that. With the text ending at 300, an editor's button of height 26 starts at 310 and the row is
// 346 high, while without the button it is 310.
double VLHomeWorkTeacherSendCell::initImageAndContent(const VLHomeWorkModel& model, int)
{
    const std::string text = StringUtil::flattenHTML(VLHomeWorkModel::text(model.content), true);
    const double textBottom = m_media->layout(model.photoType, model.urls, model.videoLogoUrl, text);
    auto user = UserInfo::sharedUserInfo();
    const bool editor = json::integerValue(user->userType) == 1 && UserPermission::hasHomeworkEditPermission();
    modifyBtn->setHidden(!editor);
    if (editor) {
        Rect f = modifyBtn->frame();
        modifyBtn->setFrame({ f.x(), textBottom + 10, f.width(), f.height() });
        m_cellHeight = modifyBtn->frame().maxY() + 10;
    } else {
        m_cellHeight = textBottom + 10;
    }
    return m_cellHeight;
}

}
