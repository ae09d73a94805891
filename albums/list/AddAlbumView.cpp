/*
 * Supplies a small dialog content with a name field and a confirm button, built by a registered
 * layout. registerLayout has to run before initWithFrame can load that layout. What comes back is
 * normally the view the layout made, resized to the caller's frame.
 */
#include "albums/list/AddAlbumView.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TextField.h"

namespace vorlo {

void AddAlbumView::registerLayout()
{
    // An existing layout is kept, so the call may be repeated.
    if (Nib::exists(nibName))
        return;
    Nib::registerBuilder(nibName, [](Responder*) -> Nib::Objects {
        auto content = std::make_shared<AddAlbumView>(Rect { 0, 0, 250, 130 });
        content->setBackgroundColor(Color::whiteColor());
        content->inputText = std::make_shared<TextField>(Rect { 15, 40, 220, 36 });
        content->inputText->setPlaceholder("请输入相册名称");
        content->inputText->setFont(Font::systemFont(14));
        content->inputText->layer()->setBorderWidth(0.5);
        content->inputText->layer()->setBorderColor(Color::rgb(204, 204, 204));
        content->inputText->layer()->setCornerRadius(4);
        content->addSubview(content->inputText);
        content->addAlbumBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 65, 86, 120, 34 });
        content->addAlbumBtn->setBackgroundImage(Image::imageNamed("album-add-confirm"), ControlState::Normal);
        content->addAlbumBtn->setBackgroundColor(Color::rgb(7, 205, 126));
        content->addAlbumBtn->layer()->setCornerRadius(4);
        content->addAlbumBtn->setTitle("创建", ControlState::Normal);
        content->addAlbumBtn->setTitleColor(Color::whiteColor(), ControlState::Normal);
        content->addSubview(content->addAlbumBtn);
        return { content };
    });
}

std::shared_ptr<AddAlbumView> AddAlbumView::initWithFrame(const Rect& frame)
{
    // This view serves as the owner for the load and as the fallback result. When returned as such
    // its field and button are null, so a caller must test them before use.
    auto view = std::make_shared<AddAlbumView>(frame);
    auto objects = Nib::load(nibName, view.get());
    if (objects.empty())
        return nullptr;
    for (const auto& object : objects) {
        if (auto loaded = std::dynamic_pointer_cast<AddAlbumView>(object)) {
            // The caller's frame replaces the layout's 250 by 130; the field and the button keep
            // the positions given in the builder.
            loaded->setFrame(frame);
            return loaded;
        }
    }
    return view;
}

}
