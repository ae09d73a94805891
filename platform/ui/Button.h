// Button: a control with a title, an image, a background image and a title colour per state
// (normal, highlighted, selected, disabled; a state without its own value shows the normal one),
// and content, image and title insets.
//
//     auto back = Button::buttonWithType(ButtonType::Custom);
//     back->setImage(backImage, ControlState::Normal);
//     back->addTarget(this, &BaseViewController::backClick, ControlEvent::TouchUpInside);
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>

namespace vorlo {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return m_type; }

    void setTitle(std::string title, ControlStates state);
    std::string titleForState(ControlStates state) const;
    void setTitleColor(const Color& color, ControlStates state);
    Color titleColorForState(ControlStates state) const;
    void setImage(std::shared_ptr<Image> image, ControlStates state);
    std::shared_ptr<Image> imageForState(ControlStates state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlStates state);
    std::shared_ptr<Image> backgroundImageForState(ControlStates state) const;
    // The placeholder now, the URL's picture for the state once loaded (ImageLoader); a later call
    // for the same state wins over a load still under way.
    void setImageWithURL(const std::string& url, ControlStates state, std::shared_ptr<Image> placeholder = nullptr);
    void setBackgroundImageWithURL(const std::string& url, ControlStates state, std::shared_ptr<Image> placeholder = nullptr);

    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    // While pressed, a picture without a highlighted one of its own draws darkened (on by default).
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    const EdgeInsets& contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets) { m_contentEdgeInsets = insets; setNeedsLayout(); }
    const EdgeInsets& imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets) { m_imageEdgeInsets = insets; setNeedsLayout(); }
    const EdgeInsets& titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets) { m_titleEdgeInsets = insets; setNeedsLayout(); }

    // The title and the image at its own size side by side (image first), with the image's
    // background, insets and alignment counted.
    Size sizeThatFits(const Size& size) const override;
    // The current background image stretched over the bounds (by its cap insets when resizable).
    void drawRect(cairo_t* cr, const Rect& rect) const override;
    std::string debugText() const override { return currentTitle(); }
    std::shared_ptr<Image> debugImage() const override;

protected:
    void stateDidChange() override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    template<class T>
    static T lookup(const std::map<ControlStates, T>& values, ControlStates state, T fallback);
    void refresh();

    ButtonType m_type;
    std::map<ControlStates, std::string> m_titles;
    std::map<ControlStates, Color> m_titleColors;
    std::map<ControlStates, std::shared_ptr<Image>> m_images;
    std::map<ControlStates, std::shared_ptr<Image>> m_backgroundImages;
    bool m_adjustsImageWhenHighlighted { true };
    bool darkens(const std::map<ControlStates, std::shared_ptr<Image>>& images) const;
    // The load each state (and background state, with the high bit) is waiting for.
    std::map<unsigned, unsigned> m_imageLoads;
    unsigned m_nextImageLoad { 0 };
    void loadImage(const std::string& url, ControlStates state, bool background, std::shared_ptr<Image> placeholder);
    std::shared_ptr<Label> m_titleLabel { std::make_shared<Label>() };
    std::shared_ptr<ImageView> m_imageView { std::make_shared<ImageView>() };
    EdgeInsets m_contentEdgeInsets;
    EdgeInsets m_imageEdgeInsets;
    EdgeInsets m_titleEdgeInsets;
};

}
