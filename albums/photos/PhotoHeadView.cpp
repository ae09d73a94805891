/*
 * Builds the header once for a given user type, then refreshes it in place as counts and pictures
 * arrive. updateCoverInfo spreads one JSON record over the picture, the browse count and the
 * praise count. The browse button is pinned to the right screen edge and the praise button is laid
 * against its left side, so a change to either count moves the praise button again. The class
 * count and upload button are built only for user type 1, and the methods that touch them do
 * nothing when they are absent.
 */
#include "albums/photos/PhotoHeadView.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr const char* coverPlaceholder = "default-dym-image640x360";
// Counts from 1000 up switch to the wide artwork and a 110-point button; 999 still fits the
// 85-point one.
constexpr double wideCount = 1000;

double headScreenWidth() { return Screen::main().size().width; }

std::shared_ptr<Button> countButton(const Rect& frame, const char* background, const Color& titleColor, double fontSize)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundImage(Image::imageNamed(background), ControlState::Normal);
    button->setTitleColor(titleColor, ControlState::Normal);
    button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    button->titleLabel()->setFont(Font::systemFont(fontSize));
    return button;
}

}

// The height goes by exact width first: 375 gives 210 and 414 gives 233, while 320 falls through
// to 180. Everything built below hangs from this value.
double PhotoHeadView::coverHeight()
{
    const double width = headScreenWidth();
    if (width == 375)
        return 210;
    if (width >= 414)
        return 233;
    return 180;
}

// Subviews are added back to front: cover, shading, counts, band, upload button. At width 375 a
// teacher's header is 210 + 50 = 260 high, other users' 210.
std::shared_ptr<PhotoHeadView> PhotoHeadView::initWithUserType(std::int32_t userType)
{
    const double width = headScreenWidth();
    const double cover = coverHeight();
    const bool teacher = userType == 1;
    auto head = std::make_shared<PhotoHeadView>(Rect { 0, 0, width, teacher ? cover + bandHeight : cover });
    head->m_firstPageImage = std::make_shared<ImageView>(Rect { 0, 0, width, cover });
    head->m_firstPageImage->setImage(Image::imageNamed(coverPlaceholder));
    head->m_firstPageImage->setContentMode(ContentMode::ScaleAspectFill);
    // ScaleAspectFill lets a picture of another shape reach past its frame; clipping cuts it off
    // at the cover's edges.
    head->m_firstPageImage->setClipsToBounds(true);
    head->addSubview(head->m_firstPageImage);
    head->m_maskView = std::make_shared<ImageView>(Rect { 0, 0, width, cover });
    head->m_maskView->setImage(Image::imageNamed("zone-head-bg-layer"));
    head->addSubview(head->m_maskView);
    head->m_btnBrowse = countButton({ width - 85, cover - 35, 85, 30 }, "album-browse-white-s", Color::whiteColor(), 14);
    head->m_btnBrowse->setUserInteractionEnabled(false);
    // Both counts start hidden and appear once updateFirstPageImageWithUrl receives a usable path.
    head->m_btnBrowse->setHidden(true);
    head->addSubview(head->m_btnBrowse);
    head->m_btnPraise = countButton({ width - 170, cover - 35, 85, 30 }, "album-praise-s", Color::whiteColor(), 14);
    head->m_btnPraise->setHidden(true);
    head->addSubview(head->m_btnPraise);
    if (teacher) {
        auto band = std::make_shared<View>(Rect { 0, cover + 1, width, bandHeight });
        band->setBackgroundColor(Color::whiteColor());
        head->addSubview(band);
        head->m_btnVisible = countButton({ width - 100, cover + 10, 100, 32 }, "album-browse-gray-s", Color::white(0.33), 13);
        head->m_btnVisible->setUserInteractionEnabled(false);
        head->addSubview(head->m_btnVisible);
        if (UserPermission::hasAlbumUploadPermission()) {
            // Added after the band because it straddles the cover's lower edge: with a 210-point
            // cover it runs from y 175 to 245, and the band would otherwise paint over its lower
            // half.
            head->m_btnUpload = std::make_shared<Button>(ButtonType::Custom, Rect { 10, cover - 35, 70, 70 });
            head->m_btnUpload->setBackgroundImage(Image::imageNamed("album-take-photo"), ControlState::Normal);
            head->addSubview(head->m_btnUpload);
        }
    }
    return head;
}

// A local entry of 1 for the photo, for example under "photo_parise12" for photo 12, marks it
// praised even if the record's own "isPraise" is still 0. Without that entry, "isPraise" decides.
void PhotoHeadView::updateCoverInfo(const Json& cover)
{
    updateFirstPageImageWithUrl(json::member(cover, "coverUrl"));
    updateBrowseAmount(json::intValue(cover, "browseNumber"));
    const std::int32_t praiseNumber = json::intValue(cover, "praiseNumber");
    const Json& praisedHere = json::member(UserInfo::sharedUserInfo()->photoZanDic(), format("photo_parise%@", json::member(cover, "photoId")));
    if (json::integerValue(praisedHere) == 1)
        updatePraiseAmount(praiseNumber, true);
    else
        updatePraiseAmount(praiseNumber, json::integerValue(cover, "isPraise") != 0);
}

// A null path hides the counts and the shading but leaves the current picture in place.
void PhotoHeadView::updateFirstPageImageWithUrl(const Json& path)
{
    const bool none = StringUtil::checkIfNull(path);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_btnPraise, m_btnBrowse, m_maskView })
        view->setHidden(none);
    if (!none)
        m_firstPageImage->setImageWithURL(UserInfo::getImgUrl(path), Image::imageNamed(coverPlaceholder));
}

// A null image is ignored. Unlike the URL variant, this one leaves the visibility of counts and
// shading alone.
void PhotoHeadView::updateFirstPageImageWithImage(std::shared_ptr<Image> image)
{
    if (image)
        m_firstPageImage->setImage(std::move(image));
}

// Reads both frames as they are now, so callers must set the new widths first. With browse at x
// 290 and praise 85 wide, praise lands at x 205.
void PhotoHeadView::placePraiseBesideBrowse()
{
    Rect praise = m_btnPraise->frame();
    praise.origin.x = m_btnBrowse->frame().x() - praise.width();
    m_btnPraise->setFrame(praise);
}

void PhotoHeadView::updatePraiseAmount(std::int32_t count, bool praised)
{
    const bool wide = count >= wideCount;
    Rect frame = m_btnPraise->frame();
    frame.size.width = wide ? 110 : 85;
    m_btnPraise->setFrame(frame);
    placePraiseBesideBrowse();
    const char* art = praised ? (wide ? "album-praise-red" : "album-praise-red-s") : (wide ? "album-praise" : "album-praise-s");
    m_btnPraise->setBackgroundImage(Image::imageNamed(art), ControlState::Normal);
    // Clamped before the unsigned cast, since a negative count would otherwise turn into a huge
    // number.
    m_btnPraise->setTitle(format("       点赞%@", StringUtil::getStringByAmount(static_cast<std::uint64_t>(std::max(count, 0)))), ControlState::Normal);
}

void PhotoHeadView::updateBrowseAmount(std::int32_t count)
{
    const bool wide = count >= wideCount;
    const double width = headScreenWidth();
    Rect frame = m_btnBrowse->frame();
    // The right edge stays fixed while the width changes: on a 375-point screen x is 290 for 85
    // points and 265 for 110. The praise button must follow afterwards.
    m_btnBrowse->setFrame({ width - (wide ? 110 : 85), frame.y(), wide ? 110.0 : 85.0, 30 });
    m_btnBrowse->setBackgroundImage(Image::imageNamed(wide ? "album-browse-white" : "album-browse-white-s"), ControlState::Normal);
    placePraiseBesideBrowse();
    m_btnBrowse->setTitle(format("       浏览%@", StringUtil::getStringByAmount(static_cast<std::uint64_t>(std::max(count, 0)))), ControlState::Normal);
}

void PhotoHeadView::updateVisibleAmount(long long count)
{
    if (!m_btnVisible)
        return;
    auto widen = [this] {
        const Rect frame = m_btnVisible->frame();
        m_btnVisible->setFrame({ headScreenWidth() - 120, frame.y(), 126, frame.height() });
        m_btnVisible->setBackgroundImage(Image::imageNamed("album-browse-gray"), ControlState::Normal);
    };
    // −1 is a marker, not a number, so it returns before the numeric title is set. Of the real
    // counts, 99 keeps the frame and 100 widens it.
    if (count == -1) {
        m_btnVisible->setTitle("        全部班级可见", ControlState::Normal);
        widen();
        return;
    }
    if (count > 99)
        widen();
    m_btnVisible->setTitle(format("        %d个班可见", count), ControlState::Normal);
}

void PhotoHeadView::hideUploadButton()
{
    // The button exists only for a teacher who had the upload permission when the header was
    // built.
    if (m_btnUpload)
        m_btnUpload->setHidden(true);
}

}
