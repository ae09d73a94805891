// VLMainGiftView: the home page's gift section: a wheel of score-mall gift pictures that a finger
// turns, with the centre gift's price above the wheel, its name below and its picture blurred
// behind the plate. A tap on a gift hands a copy of it to the delegate. It has no height of its
// own: the page gives it its frame.
//
//     auto gifts = VLMainGiftView::initWithFrame({ 0, bottom, w, w * 8 / 9 + 10 });
//     gifts->setDelegate(page);
#pragma once

#include "home/VLMainGiftViewDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;

class VLMainGiftView : public View, public CarouselViewDataSource, public CarouselViewDelegate {
public:
    // Builds the layers and posts the request.
    static std::shared_ptr<VLMainGiftView> initWithFrame(const Rect& frame);
    explicit VLMainGiftView(const Rect& frame);

    std::shared_ptr<VLMainGiftViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLMainGiftViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Reads an answer of "app/homePage/scoreExchange".
    void readAnswer(const Json& answer);

    // The price text and the shown name of a gift.
    static std::string priceText(const Json& gift);
    static std::string nameText(const Json& gift);
    // The centre frame and the item width by screen width.
    static Rect centerFrame();
    static double itemSpacing();

    const Json& giftArr() const { return m_giftArr; }
    const std::shared_ptr<CarouselView>& carousel() const { return m_carousel; }
    const std::shared_ptr<Button>& layerButton() const { return m_layerButton; }
    const std::shared_ptr<Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ImageView>& backgroundImage() const { return m_backgroundImage; }

    int numberOfItemsInCarousel(CarouselView& carousel) override;
    std::shared_ptr<View> viewForItemAtIndex(CarouselView& carousel, int index) override;
    int numberOfPlaceholdersInCarousel(CarouselView& carousel) override;
    void carouselCurrentItemIndexDidChange(CarouselView& carousel) override;

private:
    void build();
    void requestData();
    void showCurrentGift();
    void handOver(int index);

    std::shared_ptr<ImageView> m_backgroundImage;
    std::shared_ptr<View> m_blurView;
    std::shared_ptr<CarouselView> m_carousel;
    std::shared_ptr<ImageView> m_frameImage;
    std::shared_ptr<Label> m_priceLabel;
    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<Button> m_layerButton;
    Json m_giftArr = Json::array();
    std::weak_ptr<VLMainGiftViewDelegate> m_delegate;
};

}
