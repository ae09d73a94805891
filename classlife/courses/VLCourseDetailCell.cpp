/*
 * Builds and fills a detail row whose height depends on its content, stacking the title, time,
 * media with text, and buttons from top to bottom. Both public fill methods reduce their model to
 * the same borrowed set of strings and pass through one path, so the course and recipe forms
 * differ only in a flag and the praise button. The head must be placed before the rest, because
 * the media starts from the time line's bottom edge. Filling and measuring are the same operation:
 * the returned height describes the views as they have just been placed.
 */
#include "classlife/courses/VLCourseDetailCell.h"

#include "classlife/ClasslifeRecord.h"
#include "widgets/cells/HomeworkRowLayout.h"
#include "widgets/cells/HomeworkRowMedia.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/TextLayout.h"

#include <limits>

namespace vorlo {

namespace {

// The cover starts flush with the block's top; the gap above it comes from where layout() puts the
// block.
constexpr double kMediaTopInBlock = 0;

double cellWidth() { return Screen::main().size().width; }

void moveY(View& view, double y)
{
    Rect f = view.frame();
    view.setFrame({ f.x(), y, f.width(), f.height() });
}

// Builds the row in code. The 300 height is only a starting value, since each fill works out the
// real one. On a screen 375 wide, modify spans 245 to 300, delete 310 to 365 and praise 180 to
// 240. The picture, play icon and text are not added here, because awakeFromNib() puts them into
// their own block.
Nib::Objects buildDetailRow()
{
    const double w = cellWidth();
    auto cell = std::make_shared<VLCourseDetailCell>();
    cell->setFrame({ 0, 0, w, 300 });
    cell->contentView()->setFrame({ 0, 0, w, 300 });
    cell->titleLB = homeworkRowLabel({ 10, 12, w - 20, 20 }, Font::systemFont(17), Color::black());
    cell->timeLB = homeworkRowLabel({ 10, 0, w - 20, 16 }, Font::systemFont(12), Color::white(0.55));
    cell->issuseImgs = std::make_shared<ImageView>(Rect { 10, kMediaTopInBlock, w - 20, 100 });
    cell->iconImage = std::make_shared<ImageView>(Rect { 0, 0, 50, 50 });
    cell->iconImage->setImage(Image::imageNamed("video_play"));
    cell->content = homeworkRowText({ 10, 0, w - 20, 20 }, 15);
    cell->reviseButton = homeworkRowButton({ w - 130, 0, 55, 24 }, "VorModify", "  修改");
    cell->deleteButton = homeworkRowButton({ w - 65, 0, 55, 24 }, "VorDelete", "  删除");
    cell->praiseButton = homeworkRowButton({ w - 195, 0, 60, 24 }, "praise", "   点赞");
    for (const auto& button : { cell->reviseButton, cell->deleteButton, cell->praiseButton })
        button->setTitleColor(Color::white(1.0 / 3.0), ControlState::Normal);
    // The element type is spelled out because labels and buttons have no common type a braced list
    // could deduce.
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->titleLB, cell->timeLB, cell->reviseButton,
             cell->deleteButton, cell->praiseButton })
        cell->contentView()->addSubview(view);
    cell->awakeFromNib();
    return { cell };
}

}

VLCourseDetailCell::VLCourseDetailCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

VLCourseDetailCell::~VLCourseDetailCell() = default;

std::shared_ptr<VLCourseDetailCell> VLCourseDetailCell::fromNib() { return homeworkCellFromNib<VLCourseDetailCell>(kNibName, &buildDetailRow); }

// Needs the labels, pictures and text view to exist already, and must run before the first fill,
// which relies on the saved frames and on m_media.
void VLCourseDetailCell::awakeFromNib()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    const double w = cellWidth();
    imageHeight = HomeworkRowMedia::imageHeightFor(w);
    issuseImgs->setContentMode(ContentMode::ScaleAspectFill);
    issuseImgs->setClipsToBounds(true);
    titleLB->setNumberOfLines(0);
    configureHomeworkEmojiLabel(*content);
    iconImage->setHidden(true);
    // Saved before any fill moves the labels, so every later fill starts from the same origin and
    // a reused cell does not drift.
    m_titleFrame = titleLB->frame();
    m_timeFrame = timeLB->frame();
    // The media and the text stand in one block that moves below the time line; the grid's
    // pictures and the text are placed from the block's top.
    auto block = std::make_shared<View>(Rect { 0, 0, w, 0 });
    block->addSubview(issuseImgs);
    block->addSubview(iconImage);
    block->addSubview(content);
    contentView()->addSubview(block);
    m_media = std::make_unique<HomeworkRowMedia>(block, issuseImgs, iconImage, content, imageHeight);
    // The callback is held by m_media, which the cell owns, so capturing a shared pointer to the
    // cell would keep it alive forever. The delegate is locked at each tap, and a tap after the
    // screen has gone does nothing.
    m_media->onTap = [this](ImageView& tapped) {
        if (auto target = delegate.lock())
            target->imageClickAction(tapped, curIndex);
    };
}

const std::vector<std::shared_ptr<ImageView>>& VLCourseDetailCell::tiles() const { return m_media->gridViews(); }

double VLCourseDetailCell::setmodel(const CourseDetailModel* model, const IndexPath& indexPath)
{
    // A null model leaves the previous content in place and only answers 0.
    if (!model)
        return 0;
    curIndex = indexPath;
    praiseButton->setHidden(true);
    return fill({ model->title, model->formatTime, model->nickname, model->photoType, model->url, model->thumbnailUrl, model->videoLogoUrl,
                    model->content, model->senderId },
        false);
}

double VLCourseDetailCell::setRepicModel(const CookbookModel* model, const IndexPath&)
{
    if (!model)
        return 0;
    const long long praises = json::integerValue(Json(model->praiseNum));
    praiseButton->setHidden(false);
    // Counts below 1 show the word alone, so the cast to unsigned only sees positive numbers.
    praiseButton->setTitle(praises < 1 ? std::string("   点赞") : format("   %@", StringUtil::getStringByAmount(static_cast<std::uint64_t>(praises))),
        ControlState::Normal);
    praiseButton->setBackgroundImage(Image::imageNamed(json::integerValue(Json(model->isPraise)) == 1 ? "praise-red" : "praise"), ControlState::Normal);
    return fill({ model->title, model->formatTime, model->nickname, model->photoType, model->url, model->thumbnailUrl, model->videoLogoUrl,
                    model->content, model->senderId },
        true);
}

// The post holds references into the model's strings, valid for this call only; nothing may keep
// it.
double VLCourseDetailCell::fill(const Post& post, bool recipe)
{
    placeHead(post);
    return layout(post, recipe);
}

void VLCourseDetailCell::placeHead(const Post& post)
{
    titleLB->setText(post.title);
    const double titleHeight = TextLayout::measure(post.title, Font::systemFont(17), ParagraphStyle {},
        { cellWidth(), std::numeric_limits<double>::max() })
                                   .height;
    titleLB->setFrame({ m_titleFrame.x(), m_titleFrame.y(), m_titleFrame.width(), titleHeight });
    // With a title 21 high, the time line lands at 12 + 21 + 10 = 43 and, being 16 high, ends at
    // 59; the media block then starts at 69.
    timeLB->setFrame({ m_timeFrame.x(), m_titleFrame.y() + titleHeight + 10, m_timeFrame.width(), m_timeFrame.height() });
    timeLB->setText(format("%@ %@", post.formatTime, post.nickname));
}

double VLCourseDetailCell::layout(const Post& post, bool recipe)
{
    imageArray = ClasslifeRecord::pictureList(post.thumbnailUrl, post.url);
    // The course form shows the one entry of "url" when the list is empty (an empty "thumbnailUrl").
    std::string shown;
    for (std::size_t i = 0; i < imageArray.size(); ++i)
        shown += (i ? "," : "") + imageArray[i];
    // A list holding one empty string counts as empty too. For a course with such a list and a url
    // of "a.jpg,b.jpg", shown becomes "a.jpg"; a recipe keeps its empty list.
    const bool emptyList = imageArray.empty() || (imageArray.size() == 1 && imageArray.front().empty());
    if (!recipe && emptyList && !post.url.empty())
        shown = split(post.url, ",").front();
    // The block is reached through the picture's superview, so the picture must stay a direct
    // child of it.
    auto block = issuseImgs->superview();
    const double coverTop = timeLB->frame().maxY() + 10;
    block->setFrame({ 0, coverTop, cellWidth(), 0 });
    const double textBottom = coverTop + m_media->layout(Json(post.photoType), Json(shown), Json(post.videoLogoUrl), post.content);
    // The block's height is known only once the media and text are laid out, hence the second
    // frame.
    block->setFrame({ 0, coverTop, cellWidth(), textBottom - coverTop });

    const double buttonsTop = textBottom + 5;
    for (const auto& button : { reviseButton, deleteButton, praiseButton })
        moveY(*button, buttonsTop);
    auto user = UserInfo::sharedUserInfo();
    const bool permitted = recipe ? UserPermission::hasFoodEditPermission() : UserPermission::hasCourseEditPermission();
    // Modify and delete need all three: user type 1, the edit permission for this form, and being
    // the sender. The ids are compared as integers because the sender's is held as a string.
    const bool owner = json::integerValue(user->userType) == 1 && permitted
        && json::integerValue(user->userId) == json::integerValue(Json(post.senderId));
    reviseButton->setHidden(!owner);
    deleteButton->setHidden(!owner);
    // With the text ending at 400, the buttons span 405 to 429 and the row is 439 high.
    if (owner)
        return reviseButton->frame().maxY() + 10;
    // With modify and delete hidden, praise takes delete's place at the right. A course has no
    // visible button left here, so its row ends 10 below the text: 410 where a recipe gives 439.
    Rect praise = praiseButton->frame();
    praiseButton->setFrame({ deleteButton->frame().x(), praise.y(), praise.width(), praise.height() });
    return recipe ? praiseButton->frame().maxY() + 10 : textBottom + 10;
}

}
