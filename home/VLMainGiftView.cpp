/*
 * Shows gifts on a turning wheel and keeps a price, a name and a blurred backdrop matched to the
 * gift in the centre. build() stacks the views and must run before an answer is read, because
 * readAnswer works on the carousel. An answer's list goes into m_giftArr, the reload makes the
 * carousel ask for items, and index changes come back to refresh the labels. Taps on an item, or
 * on the clear button used for a single gift, meet in handOver, which passes the gift to the
 * delegate.
 */
#include "home/VLMainGiftView.h"

#include "home/HomeSectionText.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/BlurView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

constexpr double kGiftTopStrip = 10;
constexpr std::size_t kNameLimit = 10;
constexpr const char* kGiftDefaultPicture = "default-dym-image";

double giftScreenWidth() { return Screen::main().size().width; }

double giftPriceTop() { return giftScreenWidth() <= 320 ? 15 : 20; }

// Measures up from the bottom edge: on a screen 414 wide with a height of 378, the name starts at
// 378 - 46 = 332.
double giftNameTop(double height)
{
    const double w = giftScreenWidth();
    return height - (w > 375 ? 46 : w > 320 ? 42 : 37);
}

}

// The size found here is shared by the carousel items, the label widths and the single-gift
// button, so they stay matched; a screen 375 wide gets pictures of 200 by 246.
Rect VLMainGiftView::centerFrame()
{
    const double w = giftScreenWidth();
    if (w < 375)
        return { 68, 50, 170, 210 };
    if (w < 414)
        return { 70, 80, 200, 246 };
    return { 70, 80, 220, 272 };
}

// The slot is wider than the picture in it: at width 375 it is 340 against 200, so 140 of a slot
// is empty.
double VLMainGiftView::itemSpacing()
{
    const double w = giftScreenWidth();
    return w < 375 ? 290 : w < 414 ? 340 : 380;
}

// Points alone are shown for converWay 1, and for 3 while scoreStock is at least 1. Otherwise
// money is shown, with points in front when partOfScore is at least 1: converWay 3, scoreStock 0,
// partOfScore 50 and partOfpay 9.9 give "50积分+9.90RMB".
std::string VLMainGiftView::priceText(const Json& gift)
{
    const long long way = json::integerValue(gift, "converWay");
    if (way == 1 || (way == 3 && json::integerValue(gift, "scoreStock") >= 1))
        return format("%d积分", json::intValue(gift, "scoreNum"));
    const double money = json::doubleValue(gift, "partOfpay");
    if (json::integerValue(gift, "partOfScore") >= 1)
        return format("%d积分+%.2fRMB", json::intValue(gift, "partOfScore"), money);
    return format("%.2fRMB", money);
}

std::string VLMainGiftView::nameText(const Json& gift)
{
    std::string name = json::text(gift, "productName");
    // Length is counted in UTF-16 units: a name of 10 stays whole, one of 11 becomes its first 10
    // plus the dots.
    if (utf16Length(name) > kNameLimit)
        return utf16Prefix(name, kNameLimit) + "...";
    return name;
}

std::shared_ptr<VLMainGiftView> VLMainGiftView::initWithFrame(const Rect& frame)
{
    // build and requestData both call shared_from_this, which needs the shared_ptr made here
    // first.
    auto section = std::make_shared<VLMainGiftView>(frame);
    section->build();
    section->requestData();
    return section;
}

VLMainGiftView::VLMainGiftView(const Rect& frame)
    : View(frame)
{
}

void VLMainGiftView::build()
{
    const double w = giftScreenWidth();
    const double h = bounds().size.height;
    setClipsToBounds(true);
    auto strip = std::make_shared<View>(Rect { 0, 0, w, kGiftTopStrip });
    strip->setBackgroundColor(UITool::mainGrayColor());
    strip->setAutoresizingMask(Autoresizing::FlexibleWidth);
    addSubview(strip);

    const Rect area { 0, kGiftTopStrip, w, std::max(0.0, h - kGiftTopStrip) };
    const auto flexible = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    m_backgroundImage = std::make_shared<ImageView>(area);
    m_backgroundImage->setContentMode(ContentMode::ScaleAspectFill);
    m_backgroundImage->setClipsToBounds(true);
    m_backgroundImage->setAutoresizingMask(flexible);
    addSubview(m_backgroundImage);
    auto blur = std::make_shared<BlurView>(area);
    blur->setBlurRadius(15);
    blur->setAutoresizingMask(flexible);
    m_blurView = blur;
    addSubview(m_blurView);

    // The wheel stands between the price and the name, the centre item there at its full size.
    const Rect centre = centerFrame();
    // The wheel starts under the 20-high price label. At width 414 and height 378 it spans 40 to
    // 332, so it is 292 high; if that gap were below the picture's 272, the picture height would
    // win.
    const double top = giftPriceTop() + 20, bottom = giftNameTop(h);
    m_carousel = std::make_shared<CarouselView>(Rect { 0, top, w, std::max(centre.size.height, bottom - top) });
    m_carousel->setType(CarouselType::Wheel);
    m_carousel->setNumberOfVisibleItems(3);
    m_carousel->setWrapEnabled(true);
    m_carousel->setItemWidth(itemSpacing());
    m_carousel->setBackgroundColor(Color::clear());
    std::weak_ptr<VLMainGiftView> weak = std::static_pointer_cast<VLMainGiftView>(shared_from_this());
    m_carousel->setDataSource(weak);
    m_carousel->setDelegate(weak);
    addSubview(m_carousel);

    m_frameImage = std::make_shared<ImageView>(area);
    m_frameImage->setImage(Image::imageNamed("gift-frame-bg"));
    // This picture lies above the carousel, so it must not take touches, or the wheel could not be
    // turned.
    m_frameImage->setUserInteractionEnabled(false);
    m_frameImage->setAutoresizingMask(flexible);
    addSubview(m_frameImage);

    const double labelWidth = centre.size.width - 10;
    m_priceLabel = std::make_shared<Label>(Rect { (w - labelWidth) / 2, giftPriceTop(), labelWidth, 20 });
    m_priceLabel->setFont(Font::boldSystemFont(w <= 320 ? 13 : 14));
    m_nameLabel = std::make_shared<Label>(Rect { (w - labelWidth) / 2, giftNameTop(h), labelWidth, 20 });
    m_nameLabel->setFont(Font::boldSystemFont(w <= 320 ? 12 : 13));
    for (auto& label : { m_priceLabel, m_nameLabel }) {
        label->setTextColor(Color::rgb(51, 51, 51));
        label->setTextAlignment(TextAlignment::Center);
        addSubview(label);
    }
}

// A failed request only shows a toast: the gifts already held stay and the delegate is not called.
void VLMainGiftView::requestData()
{
    std::weak_ptr<VLMainGiftView> weak = std::static_pointer_cast<VLMainGiftView>(shared_from_this());
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/scoreExchange", HttpRequestData().data,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->readAnswer(answer);
        },
        [] { ToastChannel::show(homesection::kNetworkFailure); });
}

void VLMainGiftView::readAnswer(const Json& answer)
{
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        // A refused answer leaves the wheel as it is and does not notify the delegate; a
        // successful answer without gifts does.
        if (const std::string failInfo = json::text(answer, "failInfo"); !failInfo.empty())
            ToastChannel::show(failInfo);
        return;
    }
    const Json& gifts = json::member(answer, "resultInfo");
    if (!gifts.is_array() || gifts.empty()) {
        if (auto delegate = m_delegate.lock())
            delegate->giftViewDidLoadSubview();
        return;
    }
    m_carousel->setUserInteractionEnabled(gifts.size() >= 2);
    m_carousel->setScrollEnabled(gifts.size() >= 2);
    // The list is stored before the reload because the data source methods read m_giftArr.
    m_giftArr = gifts;
    m_carousel->reloadData();
    if (gifts.size() >= 2) {
        // A button left from a one-gift answer would cover the centre of the wheel and take its
        // touches.
        if (m_layerButton) {
            m_layerButton->removeFromSuperview();
            m_layerButton.reset();
        }
        m_carousel->scrollToItemAtIndex(1, false);
        return;
    }
    // An existing button is kept: its handler looks up gift 0 at the tap, so it follows a replaced
    // list.
    if (!m_layerButton) {
        // One gift: the wheel does not turn, and a clear button over the centre picture opens it.
        const Rect centre = centerFrame();
        const Rect carousel = m_carousel->frame();
        m_layerButton = std::make_shared<Button>(ButtonType::Custom,
            Rect { (bounds().size.width - centre.size.width) / 2, carousel.midY() - centre.size.height / 2, centre.size.width,
                centre.size.height });
        m_layerButton->setBackgroundColor(Color::clear());
        std::weak_ptr<VLMainGiftView> weak = std::static_pointer_cast<VLMainGiftView>(shared_from_this());
        m_layerButton->addTarget([weak](Control&) {
            if (auto self = weak.lock())
                self->handOver(0);
        }, ControlEvent::TouchUpInside);
        addSubview(m_layerButton);
    }
}

int VLMainGiftView::numberOfItemsInCarousel(CarouselView&)
{
    return static_cast<int>(m_giftArr.size());
}

int VLMainGiftView::numberOfPlaceholdersInCarousel(CarouselView&)
{
    return 2;
}

std::shared_ptr<View> VLMainGiftView::viewForItemAtIndex(CarouselView&, int index)
{
    const Rect centre = centerFrame();
    auto item = std::make_shared<ImageView>(Rect { 0, 0, centre.size.width, centre.size.height });
    item->setContentMode(ContentMode::ScaleAspectFill);
    item->setClipsToBounds(true);
    item->setTag(index);
    item->setUserInteractionEnabled(true);
    const Json& gift = json::at(m_giftArr, static_cast<std::size_t>(index));
    item->setImageWithURL(UserInfo::getImgUrl(json::member(gift, "photoUrl")), Image::imageNamed(kGiftDefaultPicture));
    std::weak_ptr<VLMainGiftView> weak = std::static_pointer_cast<VLMainGiftView>(shared_from_this());
    // The recognizer hangs on a view inside this one, hence the weak capture; the index is copied,
    // as the tap comes after this call has returned.
    item->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, index](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->handOver(index);
    }));
    // Making item 0 fills the labels and the backdrop during a reload, without waiting for an
    // index change.
    if (index == 0)
        showCurrentGift();
    return item;
}

void VLMainGiftView::carouselCurrentItemIndexDidChange(CarouselView&)
{
    showCurrentGift();
}

void VLMainGiftView::showCurrentGift()
{
    // A negative index from the carousel counts as 0.
    const int current = std::max(0, m_carousel->currentItemIndex());
    const Json& gift = json::at(m_giftArr, static_cast<std::size_t>(current));
    if (!gift.is_object())
        return;
    m_priceLabel->setText(priceText(gift));
    m_nameLabel->setText(nameText(gift));
    m_backgroundImage->setImageWithURL(UserInfo::getImgUrl(json::member(gift, "photoUrl")), Image::imageNamed(kGiftDefaultPicture));
}

void VLMainGiftView::handOver(int index)
{
    const Json& gift = json::at(m_giftArr, static_cast<std::size_t>(index));
    if (!gift.is_object())
        return;
    if (auto delegate = m_delegate.lock())
        delegate->giftItemClickAction(gift);
}

}
