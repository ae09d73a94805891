/*
 * Builds a course list row and lays it out from top to bottom, for a course record (setmodel) or a
 * publication still pending (initData). Both turn their input into one Media value; layoutMedia
 * places the pictures and returns where the text starts, then layoutText places the text and
 * buttons and returns the row height. A measuring row takes the same path but skips loading
 * pictures and dressing the text, so a step that changes the height must run for both kinds of
 * row.
 */
#include "classlife/courses/VLCourseViewCell.h"

#include "widgets/cells/HomeworkRowLayout.h"
#include "widgets/cells/HomeworkRowMedia.h"
#include "widgets/cells/VLNoticeCell.h"

#include "core/StringUtil.h"
#include "core/background/VLBackgroundTask.h"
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
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

double rowWidth() { return Screen::main().size().width; }

void setRowFrame(View& view, double x, double y, double width, double height) { view.setFrame({ x, y, width, height }); }

Nib::Objects buildRow()
{
    const double w = rowWidth();
    auto cell = std::make_shared<VLCourseViewCell>();
    cell->setFrame({ 0, 0, w, 300 });
    cell->contentView()->setFrame({ 0, 0, w, 300 });
    cell->userLogo = std::make_shared<ImageView>(Rect { 10, 15, 40, 40 });
    cell->titleLabel = homeworkRowLabel({ 60, 15, w - 70, 20 }, Font::boldSystemFont(16), Color::black());
    cell->issueLabel = homeworkRowLabel({ 60, 40, w - 70, 18 }, Font::systemFont(12), Color::white(0.55));
    cell->imags = std::make_shared<ImageView>(Rect { 10, 0, w - 20, 100 });
    cell->videoIcon = std::make_shared<ImageView>(Rect { 0, 0, 50, 50 });
    cell->videoIcon->setImage(Image::imageNamed("video_play"));
    cell->content = homeworkRowText({ 10, 80, w - 20, 20 }, 14);
    cell->revampButton = homeworkRowButton({ w - 130, 0, 55, 24 }, "VorModify", "  修改");
    cell->deleteButton = homeworkRowButton({ w - 65, 0, 55, 24 }, "VorDelete", "  删除");
    for (const auto& button : { cell->revampButton, cell->deleteButton })
        button->setTitleColor(Color::white(1.0 / 3.0), ControlState::Normal);
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->userLogo, cell->titleLabel, cell->issueLabel,
             cell->content, cell->revampButton, cell->deleteButton })
        cell->contentView()->addSubview(view);
    auto line = std::make_shared<View>(Rect { 0, 299, w, 1 });
    line->setBackgroundColor(UITool::mainGrayColor());
    line->setAutoresizingMask(Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleWidth);
    cell->contentView()->addSubview(line);
    cell->awakeFromNib();
    return { cell };
}

}

VLCourseViewCell::VLCourseViewCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

void VLCourseViewCell::registerLayout()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildRow(); });
}

std::shared_ptr<VLCourseViewCell> VLCourseViewCell::fromNib()
{
    return homeworkCellFromNib<VLCourseViewCell>(kNibName, &buildRow);
}

std::shared_ptr<VLCourseViewCell> VLCourseViewCell::measuringCell()
{
    // The flag is set after the row is fully built, so a measuring row has the same views, fonts
    // and starting frames as a shown one and their heights can agree.
    auto cell = fromNib();
    if (cell)
        cell->m_measuresOnly = true;
    return cell;
}

void VLCourseViewCell::awakeFromNib()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    userLogo->layer()->setCornerRadius(20);
    userLogo->setClipsToBounds(true);
    userLogo->layer()->setBorderWidth(2);
    userLogo->layer()->setBorderColor(Color::white(0.85));
    imageHeight = HomeworkRowMedia::imageHeightFor(rowWidth());
    imags->setContentMode(ContentMode::ScaleAspectFill);
    imags->setClipsToBounds(true);
    content->setNumberOfLines(3);
    configureHomeworkEmojiLabel(*content);
    videoIcon->setHidden(true);
    retryButton = std::make_shared<Button>(ButtonType::Custom, Rect { 63, 46, 100, 21 });
    retryButton->setHidden(true);
    // Starts with no height; layoutMedia sets it on each fill. The picture and the play mark live
    // inside it, so their positions count from its top, not the row's.
    bgImageView = std::make_shared<View>(Rect { 0, kMediaTop, rowWidth(), 0 });
    bgImageView->addSubview(imags);
    bgImageView->addSubview(videoIcon);
    contentView()->addSubview(bgImageView);
    contentView()->addSubview(retryButton);
    // layoutText overwrites the live frames, so it takes x positions, widths and button sizes from
    // these copies.
    m_contentFrame = content->frame();
    m_revampFrame = revampButton->frame();
    m_deleteFrame = deleteButton->frame();
}

void VLCourseViewCell::showAvatar(const std::string& path, long long level)
{
    userLogo->layer()->setBorderColor(UITool::colorByLevel(level));
    if (m_measuresOnly)
        return;
    auto placeholder = Image::imageNamed("user-logo");
    if (path.empty())
        userLogo->setImageWithURL({}, placeholder);
    else
        userLogo->setImageWithURL(UserInfo::getImgUrl(Json(path)), placeholder);
}

VLCourseViewCell::Media VLCourseViewCell::mediaOf(const CourseModel& model)
{
    Media media;
    media.photoType = json::integerValue(Json(model.photoType));
    const std::optional<std::string>& thumbnails = model.thumbnailUrl;
    // A thumbnail list that is present but empty means no pictures; only an absent list falls back
    // to url. A list "a.jpg,b.jpg" gives two paths, which become a grid when photoType is 0.
    if (thumbnails)
        media.paths = thumbnails->empty() ? std::vector<std::string> {} : split(*thumbnails, ",");
    else if (!model.url.empty())
        media.paths = split(model.url, ",");
    media.cover = model.videoLogoUrl;
    return media;
}

double VLCourseViewCell::setmodel(const CourseModel* model, const IndexPath&)
{
    if (!model)
        return 0;
    // The row may last have shown a failed publication, which leaves this button visible.
    retryButton->setHidden(true);
    // The lines above the media have fixed frames: a measuring row leaves them alone.
    if (!m_measuresOnly) {
        showAvatar(model->logoUrl, json::integerValue(Json(model->level)));
        titleLabel->setText(model->sendTitle);
        issueLabel->setText(format("%@ %@ 浏览量 %d", model->formatTime, model->nickname, json::integerValue(Json(model->browseNum))));
    }
    Media media = mediaOf(*model);
    imageArray = media.paths;
    // The edit buttons need all three: user type 1, the course edit permission, and the reader
    // being the sender. The result also changes the height, as layoutText adds room for them.
    auto user = UserInfo::sharedUserInfo();
    const bool owner = json::integerValue(user->userType) == 1 && UserPermission::hasCourseEditPermission()
        && json::integerValue(Json(model->senderId)) == json::integerValue(user->userId);
    return layoutText(layoutMedia(media), model->content, owner);
}

double VLCourseViewCell::initData(const VLBackgroundTask& task)
{
    showAvatar(task.senderLogoUrl, UserInfo::sharedUserInfo()->levelLB);
    titleLabel->setText(task.taskTitle);
    retryButton->setHidden(!task.isFailed);
    if (task.isFailed) {
        AttributedString state(kSendFailed);
        // Start 5, length 2: counted from 0, these are the last two characters of kSendFailed,
        // "重发".
        state.addForegroundColor({ 5, 2 }, Color::rgb(255, 0, 0));
        issueLabel->setAttributedText(state);
    } else {
        issueLabel->setText(kSending);
    }
    Media media;
    std::size_t pictures = 0;
    bool video = false;
    for (const auto& item : task.contentArr) {
        pictures += item->dataType == VLBackgroundTaskData::Picture ? 1 : 0;
        video = video || item->dataType == VLBackgroundTaskData::Video;
    }
    // Thumbnails in hand win; otherwise a placeholder stands in for each picture, so that the
    // layout follows the right count. Three pictures without thumbnails give a grid of three
    // placeholders.
    if (!task.localThumbnailArr.empty())
        media.images = task.localThumbnailArr;
    else
        media.images.assign(pictures, Image::imageNamed("user-logo"));
    // A video is shown only when there are no pictures. Clearing images makes count() 0, so
    // placeholders or thumbnails don't add to the entries that layoutMedia counts.
    if (video && pictures == 0) {
        media.photoType = 1;
        media.images.clear();
        media.coverImage = task.firstImageShowInList;
    }
    imageArray.clear();
    return layoutText(layoutMedia(media), task.firstTextShowInList, true);
}

void VLCourseViewCell::showLarge(const std::string& path, const std::shared_ptr<Image>& image)
{
    setRowFrame(*imags, 10, 0, rowWidth() - 20, imageHeight);
    imags->setHidden(false);
    if (m_measuresOnly)
        return;
    if (image) {
        imags->setImageWithURL({});
        imags->setImage(image);
    } else {
        imags->setImageWithURL(UserInfo::getImgUrl(Json(path)), Image::imageNamed("default-dym-image"));
    }
}

void VLCourseViewCell::showPlayMark()
{
    Rect mark = videoIcon->frame();
    videoIcon->setHidden(false);
    // Centres the mark: one 50 wide on a 320 wide screen goes to x 135. The screen width can be
    // used because bgImageView spans the whole row.
    setRowFrame(*videoIcon, (rowWidth() - mark.width()) / 2, imageHeight / 2 - mark.height() / 2, mark.width(), mark.height());
    bgImageView->bringSubviewToFront(videoIcon);
}

double VLCourseViewCell::layoutMedia(const Media& media)
{
    // A reused row still holds the last fill's tiles; they must leave the view before the list is
    // cleared, or they would stay on screen with nothing left to remove them by.
    for (const auto& tile : m_tiles)
        tile->removeFromSuperview();
    m_tiles.clear();
    const double w = rowWidth();
    const double side = HomeworkRowMedia::gridSide(w);
    const std::size_t n = media.count();
    double areaHeight = 0;
    videoIcon->setHidden(true);
    imags->setHidden(true);
    if (!m_measuresOnly)
        imags->setImageWithURL({});
    imags->setImage(nullptr);
    if (media.photoType == 1) {
        areaHeight = imageHeight;
        // A cover path or a cover in hand is enough. With neither, the large area is still shown,
        // blank and without the play mark, so the height is the same.
        if (!media.cover.empty() || media.coverImage) {
            showLarge(media.cover, media.coverImage);
            showPlayMark();
        } else {
            setRowFrame(*imags, 10, 0, w - 20, imageHeight);
            imags->setHidden(false);
        }
    } else if (media.photoType == 0 && n == 1) {
        areaHeight = imageHeight;
        // Pictures in hand go before paths, the same choice that count() makes, so n matches the
        // list being read here and in the grid.
        showLarge(media.images.empty() ? media.paths.front() : std::string(), media.images.empty() ? nullptr : media.images.front());
    } else if (media.photoType == 0 && n >= 2) {
        areaHeight = side;
        // A measuring row needs the grid's height, not its views.
        for (std::size_t i = 0; i < (m_measuresOnly ? 0 : n); ++i) {
            Point at = HomeworkRowMedia::gridOrigin(i, n, side);
            auto tile = std::make_shared<ImageView>(Rect { at.x, at.y, side, side });
            tile->setContentMode(ContentMode::ScaleAspectFill);
            tile->setClipsToBounds(true);
            if (!media.images.empty())
                tile->setImage(media.images[i]);
            else if (!m_measuresOnly)
                tile->setImageWithURL(UserInfo::getImgUrl(Json(media.paths[i])), Image::imageNamed("user-logo"));
            bgImageView->addSubview(tile);
            m_tiles.push_back(tile);
        }
    }
    // The text follows the number of entries, not what is shown: the grid's rows below its first.
    setRowFrame(*bgImageView, 0, kMediaTop, w, areaHeight);
    // The media area starts at 75, and the text 5 below what mediaBottom answers. n is passed
    // whatever the photoType, so entries count even where the branches above drew nothing.
    return kMediaTop + 5 + HomeworkRowMedia::mediaBottom(n, areaHeight, side);
}

double VLCourseViewCell::layoutText(double top, const std::string& text, bool buttons)
{
    content->setFrame({ m_contentFrame.x(), top, m_contentFrame.width(), m_contentFrame.height() });
    // An empty text takes no height, so only the gaps remain: with top at 80 the row is 90 high
    // without buttons and 119 with them (gap 5, button 24, 10 below).
    if (text.empty()) {
        content->setEmojiText("");
        content->setFrame({ m_contentFrame.x(), top, m_contentFrame.width(), 0 });
    } else {
        // 0 lifts the line limit so that the fit works on the whole text; the cut to three lines
        // comes after it.
        content->setNumberOfLines(0);
        if (m_measuresOnly)
            content->setEmojiTextForMeasuring(text);
        else
            content->setEmojiText(text);
        UITool::resizeLabel(*content, static_cast<std::int64_t>(utf16Length(text)), content->emojiAmount(), kTextMaxHeight);
        // The cut changes what is written but no new fit follows it, so a measuring row can skip
        // it and still arrive at the same height.
        if (!m_measuresOnly) {
            auto lines = UITool::getSeparatedLinesFromLabel(*content, true, 4);
            if (lines.size() > 3)
                content->setAttributedText(VLNoticeCell::previewOfLines(lines));
        }
        Rect fitted = content->frame();
        // The cap holds whatever the fit gave: 84 becomes 60, while 36 stays.
        content->setFrame({ fitted.x(), fitted.y(), fitted.width(), std::min(fitted.height(), kTextMaxHeight) });
    }
    const double textBottom = content->frame().maxY();
    revampButton->setHidden(!buttons);
    deleteButton->setHidden(!buttons);
    // Both are placed even when hidden, but only shown buttons count in the height. Text ending at
    // 240 puts 24 high buttons at 245 to 269 and gives a row of 279; without them it is 250.
    setRowFrame(*revampButton, m_revampFrame.x(), textBottom + 5, m_revampFrame.width(), m_revampFrame.height());
    setRowFrame(*deleteButton, m_deleteFrame.x(), textBottom + 5, m_deleteFrame.width(), m_deleteFrame.height());
    return buttons ? revampButton->frame().maxY() + 10 : textBottom + 10;
}

}
