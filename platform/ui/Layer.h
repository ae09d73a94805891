// Layer: what draws a view: corners, border, shadow, mask, sublayers (a gradient among them) and the
// animations running on it. A view's own animated changes are listed here too, so that removing
// the layer's animations interrupts them.
#pragma once

#include "platform/foundation/Color.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ViewAnimation;

class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer();

    static std::shared_ptr<Layer> layer() { return std::make_shared<Layer>(); }

    const Rect& frame() const { return m_frame; }
    void setFrame(const Rect& frame) { m_frame = frame; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color) { m_borderColor = color; }
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { m_masksToBounds = masks; }
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color) { m_backgroundColor = color; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }

    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color) { m_shadowColor = color; }
    const Size& shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const Size& offset) { m_shadowOffset = offset; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { m_shadowRadius = radius; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity) { m_shadowOpacity = opacity; }

    const std::shared_ptr<Layer>& mask() const { return m_mask; }
    void setMask(std::shared_ptr<Layer> mask) { m_mask = std::move(mask); }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    std::shared_ptr<Layer> superlayer() const { return m_superlayer.lock(); }

    // Starts `animation` now (plus its begin time); an animation already under `key` is interrupted.
    void addAnimation(std::shared_ptr<Animation> animation, const std::string& key);
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // Whether an animation on this layer (a view animation among them) has not yet finished.
    bool hasRunningAnimations() const;
    // Interrupts (delegate told finished false) what is still running; a finished animation that was
    // kept is simply dropped.
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

    // What the screen shows for `keyPath` now, from the animations on the layer; nothing when no
    // animation touches it (the model value shows).
    std::optional<AnimationValue> presentationValue(const std::string& keyPath) const;

    // A view animation changing `key` of this layer's view; a newer one replaces (interrupts) it.
    void registerViewAnimation(const std::string& key, const std::shared_ptr<ViewAnimation>& animation);

private:
    struct Running {
        std::string key;
        std::shared_ptr<Animation> animation;
        Duration start;
        RunLoop::TaskId startTask { 0 };
        RunLoop::TaskId endTask { 0 };
        bool finished { false };
    };

    void finish(const std::string& key);
    void interrupt(Running running);
    void interruptViewAnimations();

    Rect m_frame;
    double m_cornerRadius { 0 };
    double m_borderWidth { 0 };
    Color m_borderColor { Color::black() };
    bool m_masksToBounds { false };
    Color m_backgroundColor { Color::clear() };
    double m_opacity { 1 };
    Color m_shadowColor { Color::black() };
    Size m_shadowOffset { 0, -3 };
    double m_shadowRadius { 3 };
    double m_shadowOpacity { 0 };
    std::shared_ptr<Layer> m_mask;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    std::weak_ptr<Layer> m_superlayer;
    std::vector<Running> m_animations;
    std::map<std::string, std::weak_ptr<ViewAnimation>> m_viewAnimations;
    unsigned m_unnamedCount { 0 };
};

}
