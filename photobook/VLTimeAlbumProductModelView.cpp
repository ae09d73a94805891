/*
 * Lays out a two-column grid of templates in a centred panel over a dimmed backdrop and reports
 * the chosen one. The tree is built once from the models given at creation; show() only places it
 * on the root view, and dismiss() takes it off again. Each button carries the index of its
 * template, and chooseModel turns that index back into the record, calls the delegate and then
 * closes. The delegate is held weakly, so the opener must keep itself alive to get the call.
 */
#include "photobook/VLTimeAlbumProductModelView.h"

#include "core/UserInfo.h"
#include "widgets/PopupHost.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

constexpr double modelMargin = 15;
constexpr double modelTitleHeight = 44;
constexpr double modelNameHeight = 24;
constexpr double modelMaxPanelShare = 0.7;

}

std::shared_ptr<VLTimeAlbumProductModelView> VLTimeAlbumProductModelView::initWithData(const Json& models)
{
    // build() has to wait until make_shared is done, because it calls shared_from_this(), which
    // has no owner to share inside the constructor.
    auto pop = std::make_shared<VLTimeAlbumProductModelView>(Passkey(), models);
    pop->build();
    return pop;
}

// Anything but an array becomes an empty array, so the size and index reads in build() and
// chooseModel hold, and the panel then shows only its title bar.
VLTimeAlbumProductModelView::VLTimeAlbumProductModelView(Passkey, const Json& models)
    : View(Screen::main().bounds())
    , m_models(models.is_array() ? models : Json::array())
{
}

void VLTimeAlbumProductModelView::build()
{
    const Size screen = Screen::main().size();
    setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    // The handlers below are kept by this view's own children. A shared pointer in them would form
    // a cycle and the pop would never be freed.
    std::weak_ptr<VLTimeAlbumProductModelView> weak = std::static_pointer_cast<VLTimeAlbumProductModelView>(shared_from_this());
    // The tap handler sits on a separate view beneath the panel, not on the pop itself, so a tap
    // inside the panel does not count as one on the backdrop.
    auto backdrop = std::make_shared<View>(bounds());
    backdrop->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto pop = weak.lock())
            pop->dismiss();
    }));
    addSubview(backdrop);

    const double panelWidth = screen.width - 2 * modelMargin;
    // There is one margin more than there are columns: on a 375-point screen the panel is 345 wide
    // and an item (345 - 3 * 15) / 2 = 150.
    const double itemWidth = (panelWidth - (columns + 1) * modelMargin) / columns;
    // columns is a double, so the division keeps its fraction and ceil counts a half-filled row.
    // Three templates make 2 rows and 44 + 2 * 165 + 15 = 389 points of content, below the cap of
    // 466.9 on a 667-point screen.
    const double rows = std::ceil(static_cast<double>(m_models.size()) / columns);
    const double content = modelTitleHeight + rows * (itemHeight + modelMargin) + modelMargin;
    const double panelHeight = std::min(content, screen.height * modelMaxPanelShare);
    m_panel = std::make_shared<View>(Rect { modelMargin, (screen.height - panelHeight) / 2, panelWidth, panelHeight });
    m_panel->setBackgroundColor(Color::whiteColor());
    m_panel->setClipsToBounds(true);
    m_panel->layer()->setCornerRadius(6);
    addSubview(m_panel);

    m_titleLabel = std::make_shared<Label>(Rect { 0, 0, panelWidth, modelTitleHeight });
    m_titleLabel->setText("选择模版");
    m_titleLabel->setFont(Font::boldSystemFont(16));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_panel->addSubview(m_titleLabel);
    m_closeButton = std::make_shared<Button>(ButtonType::Custom, Rect { panelWidth - 44, 0, 44, modelTitleHeight });
    m_closeButton->setTitle("✕", ControlState::Normal);
    m_closeButton->setTitleColor(Color::rgb(153, 153, 153), ControlState::Normal);
    m_closeButton->addTarget([weak](Control&) {
        if (auto pop = weak.lock())
            pop->dismiss();
    }, ControlEvent::TouchUpInside);
    m_panel->addSubview(m_closeButton);

    for (std::size_t i = 0; i < m_models.size(); ++i) {
        const Json& model = m_models[i];
        // The index is divided as an integer before the cast. Template 3 lands in column 1, row 1,
        // at x = 15 + 165 = 180 and y = 44 + 165 = 209 for items 150 wide.
        const double column = static_cast<double>(i % static_cast<std::size_t>(columns));
        const double row = static_cast<double>(i / static_cast<std::size_t>(columns));
        const Rect frame { modelMargin + column * (itemWidth + modelMargin), modelTitleHeight + row * (itemHeight + modelMargin), itemWidth, itemHeight };
        auto button = std::make_shared<Button>(ButtonType::Custom, frame);
        button->setTag(static_cast<int>(i));
        auto preview = std::make_shared<ImageView>(Rect { 0, 0, itemWidth, itemHeight - modelNameHeight });
        preview->setContentMode(ContentMode::ScaleAspectFit);
        preview->setBackgroundColor(Color::rgb(245, 245, 245));
        preview->setImageWithURL(UserInfo::getImgUrl(json::member(model, "templateUrl")), Image::imageNamed("default-dym-image"));
        button->addSubview(preview);
        auto name = std::make_shared<Label>(Rect { 0, itemHeight - modelNameHeight, itemWidth, modelNameHeight });
        name->setText(json::text(model, "templateName"));
        name->setFont(Font::systemFont(13));
        name->setTextAlignment(TextAlignment::Center);
        button->addSubview(name);
        button->addTarget([weak, i](Control&) {
            if (auto pop = weak.lock())
                pop->chooseModel(i);
        }, ControlEvent::TouchUpInside);
        m_panel->addSubview(button);
        m_modelButtons.push_back(std::move(button));
    }
}

void VLTimeAlbumProductModelView::show()
{
    // Without a root controller or its view nothing is shown, and the caller is not told.
    auto root = PopupHost::appRootViewController();
    if (!root || !root->view())
        return;
    setFrame(root->view()->bounds());
    root->view()->addSubview(shared_from_this());
}

void VLTimeAlbumProductModelView::dismiss() { removeFromSuperview(); }

void VLTimeAlbumProductModelView::chooseModel(std::size_t index)
{
    if (index >= m_models.size())
        return;
    const Json model = m_models[index];
    // Holds the pop until the end of this method, in case the delegate or dismiss() lets go of its
    // last other owner.
    auto keep = shared_from_this();
    // With no delegate left, the choice is dropped and the pop still closes. A bigTemplateUrl of
    // "a.png,b.png" arrives as two paths.
    if (auto target = delegate())
        target->productModelDidSelected(json::member(model, "id"), json::text(model, "templateName"),
            split(json::text(model, "bigTemplateUrl"), ","));
    dismiss();
}

}
