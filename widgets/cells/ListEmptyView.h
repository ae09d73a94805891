// ListEmptyView: the placeholder a list screen lays over its content when there are no records: a
// light grey panel with a picture and a line of text, or, for a parent's private album, a tall
// picture alone. Screens drive it through the class operations, which work on one current instance.
//
//     ListEmptyView::show(tableView->frame(), view());
//     ListEmptyView::setTitleText("暂时木有通知哦");
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vorlo {

class Image;
class ImageView;
class Label;

class ListEmptyView : public View {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    inline static const std::string defaultTitle = "亲，这里还什么都木有哦~~";

    // A placeholder of that frame with its look built.
    static std::shared_ptr<ListEmptyView> initWithFrame(const Rect& frame, bool isPrivateAlbum);
    ListEmptyView(Passkey, const Rect& frame, bool isPrivateAlbum);

    // A new instance becomes the current one, on top of `view`; the previous one is only forgotten.
    static void show(const Rect& frame, const std::shared_ptr<View>& view);
    static void show(const Rect& frame, const std::shared_ptr<View>& view, bool isPrivateAlbum);
    // Removes and forgets the current instance, if any.
    static void dismiss();
    // Removes every placeholder directly under `view`, current or not; the current one stays known.
    static void dismissFromSuperView(const std::shared_ptr<View>& view);
    static void setTitleText(const std::string& text);
    static void setImg(std::shared_ptr<Image> image);
    static std::shared_ptr<ListEmptyView> current() { return s_current; }

    // The text line; none in the private-album look.
    const std::shared_ptr<Label>& title() const { return m_title; }
    const std::shared_ptr<ImageView>& img() const { return m_img; }
    bool isPrivateAlbum() const { return m_isPrivateAlbum; }

private:
    void addContent();
    void addPrivateAlbumLook();
    void addCommonLook();

    inline static std::shared_ptr<ListEmptyView> s_current;

    std::shared_ptr<Label> m_title;
    std::shared_ptr<ImageView> m_img;
    bool m_isPrivateAlbum { false };
};

}
