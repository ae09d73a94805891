// AddAlbumView: the content of the album list's add-album and rename-album dialogs, a name field and
// a confirm button, from the layout "album_add_dialog". It checks nothing itself: its opener wires
// the field and the button.
//
//     auto content = AddAlbumView::initWithFrame({ 0, 0, 250, 130 });
//     content->addAlbumBtn->addTarget(confirm, ControlEvent::TouchUpInside, owner);
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class Button;
class TextField;

class AddAlbumView : public View {
public:
    static constexpr const char* nibName = "album_add_dialog";

    using View::View;

    // The layout's view with `frame`; null for an empty layout, a plain view when it holds none.
    static std::shared_ptr<AddAlbumView> initWithFrame(const Rect& frame);
    static void registerLayout();

    std::shared_ptr<TextField> inputText;
    std::shared_ptr<Button> addAlbumBtn;
};

}
