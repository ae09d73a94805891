// ActivityView: the blocking loading box. A transparent overlay over the whole first window with a
// small dark box holding a large white spinner and a line of text; it switches the network-activity
// indicator on while it shows and gives up by itself after 200 seconds with the toast "网络连接超时!".
//
//     m_activity = ActivityView::initWithShow(false);   // in the screen's set-up
//     m_activity->start("正在提交");                      // before the request
//     m_activity->stop();                                // when it ends
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ActivityIndicatorView;
class Image;
class Label;

class ActivityView : public View {
    struct Token { };

public:
    static constexpr double timeOutSeconds = 200;

    static std::shared_ptr<ActivityView> initWithShow(bool show);
    static std::shared_ptr<ActivityView> initWithTitle(std::optional<std::string> title, bool show);
    static std::shared_ptr<ActivityView> initWithTitle(std::optional<std::string> title, bool show, std::shared_ptr<Image> image);

    explicit ActivityView(Token) { }

    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title) { m_title = std::move(title); }
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image) { m_image = std::move(image); }
    bool isshow() const { return m_isshow; }
    void setIsshow(bool show) { m_isshow = show; }

    // Shows the box on the first window and arms the time-out; nothing when it already shows.
    void start();
    // Shows the text (the title stays as it is), then start().
    void start(const std::string& text);
    // Hides the box early and cancels the time-out; nothing when it is hidden.
    void stop();
    // The time-out: the toast, and the box goes away. The running request is left alone.
    void timeOver();

    // The box's parts, for those who look at it.
    const std::shared_ptr<View>& box() const { return m_box; }
    const std::shared_ptr<ActivityIndicatorView>& activity() const { return m_activity; }
    const std::shared_ptr<Label>& label() const { return m_label; }

private:
    static std::shared_ptr<ActivityView> make(std::optional<std::string> title, bool show, std::shared_ptr<Image> image);
    void main();
    void takeDown();

    std::optional<std::string> m_title;
    std::shared_ptr<Image> m_image;
    bool m_isshow { false };
    std::shared_ptr<View> m_box;
    std::shared_ptr<ActivityIndicatorView> m_activity;
    std::shared_ptr<Label> m_label;
};

}
