/*
 * Builds the placeholder for an empty list and keeps the latest one as the current instance.
 * show() creates it, picks one of two looks from the user type and the album flag, and adds it to
 * the given view. The title and picture setters act on that instance, so they have no effect
 * before show() or after dismiss().
 */
#include "widgets/cells/ListEmptyView.h"

#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo {

namespace {

constexpr double kPictureMargin = 100;   // the picture is the width less this
constexpr double kPrivateAspect = 1.4;   // height over width of the private-album picture
constexpr double kCommonAspect = 1.6;    // width over height of the common picture
constexpr double kPrivateBottomGap = 50;
constexpr double kCommonLift = 50;
constexpr double kMinimumTop = 10;
constexpr double kLabelWidth = 300;
constexpr double kLabelHeight = 50;

}

std::shared_ptr<ListEmptyView> ListEmptyView::initWithFrame(const Rect& frame, bool isPrivateAlbum)
{
    // The look joins the view once it is shared, so that its parts know their superview.
    auto view = std::make_shared<ListEmptyView>(Passkey {}, frame, isPrivateAlbum);
    view->addContent();
    return view;
}

ListEmptyView::ListEmptyView(Passkey, const Rect& frame, bool isPrivateAlbum)
    : View(frame)
    , m_isPrivateAlbum(isPrivateAlbum)
{
}

void ListEmptyView::show(const Rect& frame, const std::shared_ptr<View>& view)
{
    show(frame, view, false);
}

void ListEmptyView::show(const Rect& frame, const std::shared_ptr<View>& view, bool isPrivateAlbum)
{
    // An earlier placeholder stays in its view but dismiss() can no longer reach it;
    // dismissFromSuperView() still can. With a null view the new one becomes current without being
    // on screen.
    s_current = initWithFrame(frame, isPrivateAlbum);
    if (view)
        view->addSubview(s_current);
}

void ListEmptyView::dismiss()
{
    if (!s_current)
        return;
    s_current->removeFromSuperview();
    s_current.reset();
}

void ListEmptyView::dismissFromSuperView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    // This is a copy of the list, so removing views inside the loop doesn't disturb the iteration.
    auto subviews = view->subviews();
    for (auto& subview : subviews) {
        if (std::dynamic_pointer_cast<ListEmptyView>(subview))
            subview->removeFromSuperview();
    }
}

void ListEmptyView::setTitleText(const std::string& text)
{
    // The private-album look has no title, so the text is dropped there.
    if (s_current && s_current->m_title)
        s_current->m_title->setText(text);
}

void ListEmptyView::setImg(std::shared_ptr<Image> image)
{
    if (s_current)
        s_current->m_img->setImage(std::move(image));
}

void ListEmptyView::addContent()
{
    setBackgroundColor(Color::rgb(229, 229, 229));
    bool parent = json::intValue(UserInfo::sharedUserInfo()->userType) == 0;
    if (parent && m_isPrivateAlbum)
        addPrivateAlbumLook();
    else
        addCommonLook();
}

void ListEmptyView::addPrivateAlbumLook()
{
    double w = bounds().width(), h = bounds().height();
    double pictureWidth = w - kPictureMargin;
    double pictureHeight = pictureWidth * kPrivateAspect;
    // The picture is placed from the bottom edge: in a 300 by 600 frame it is 200 by 280 with its
    // top at 600 - 280 - 50 = 270.
    m_img = std::make_shared<ImageView>(Rect { w * 0.5 - pictureWidth * 0.5, h - pictureHeight - kPrivateBottomGap, pictureWidth, pictureHeight });
    m_img->setImage(Image::imageNamed("album_empty_img"));
    addSubview(m_img);
}

void ListEmptyView::addCommonLook()
{
    double w = bounds().width(), h = bounds().height();
    double pictureWidth = w - kPictureMargin;
    double pictureHeight = pictureWidth / kCommonAspect;
    // In a 420 by 500 frame the picture is 320 by 200, its top is 250 - 100 - 50 = 100 and the
    // title starts at 300. At height 280 the top would be -10, so it becomes 10.
    double top = h * 0.5 - pictureHeight * 0.5 - kCommonLift;
    if (top < 0)
        top = kMinimumTop;
    m_img = std::make_shared<ImageView>(Rect { w * 0.5 - pictureWidth * 0.5, top, pictureWidth, pictureHeight });
    m_img->setImage(Image::imageNamed("zone-no-data-tip"));
    addSubview(m_img);

    m_title = std::make_shared<Label>(Rect { w * 0.5 - kLabelWidth * 0.5, top + pictureHeight, kLabelWidth, kLabelHeight });
    m_title->setText(defaultTitle);
    m_title->setTextColor(Color::rgb(172, 157, 131));
    m_title->setTextAlignment(TextAlignment::Center);
    m_title->setFont(Font::systemFont(15));
    addSubview(m_title);
}

}
