/*
 * Draws one row of four services and the panel that describes the selected one. Each item is a
 * JSON record that starts from a built-in table and is overlaid by the server's answer; the grid
 * cells and the panel both read from those records. A tap stores the index, tells the delegate,
 * slides the bar and refills the panel, in that order. The row switches its panel and reports the
 * height it wants, but its owner has to set the frame.
 */
#include "home/VLMainServiceSubview.h"

#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

constexpr const char* kServiceItemCell = "VLMainServiceItemCell";

struct BuiltInService {
    const char* title;
    const char* key;
    int icon;
    Color color;
};

// The position in this table is the service index, row times 4 plus item, that the details button
// reports and the home page switches on. Reordering entries therefore changes which screen opens
// and which rule shows the button, not just the look.
const BuiltInService kServices[8] = {
    { "在线视频", "video", 1, Color::rgb(208, 247, 250) },
    { "时光相册", "timeAlbum", 2, Color::rgb(252, 210, 210) },
    { "定制相册", "customAlbum", 3, Color::rgb(210, 213, 252) },
    { "门禁安全", "guard", 4, Color::rgb(252, 212, 223) },
    { "在园用户", "inUser", 5, Color::rgb(252, 212, 223) },
    { "VorloVIP", "vip", 6, Color::rgb(228, 249, 206) },
    { "积分商城", "mall", 7, Color::rgb(208, 240, 250) },
    { "更多期待", "more", 8, Color::rgb(253, 235, 211) },
};

double serviceScreenWidth() { return Screen::main().size().width; }

Color serviceColorOf(const Json& item, int serviceIndex)
{
    // The server may overwrite the record's colour, so its shape is checked here: anything but an
    // array of exactly three falls back to the table. The components are on the 0 to 255 scale.
    const Json& color = json::member(item, "color");
    if (color.is_array() && color.size() == 3)
        return Color::rgb(json::doubleValue(color[0]), json::doubleValue(color[1]), json::doubleValue(color[2]));
    return kServices[serviceIndex].color;
}

// A service of the grid: the round icon, coloured while the service is open, over its title.
class VLMainServiceItemCell : public CollectionViewCell {
public:
    explicit VLMainServiceItemCell(const Rect& frame)
        : CollectionViewCell(frame)
    {
        const double w = serviceScreenWidth();
        const double s = VLMainServiceSubview::itemWidth();
        // c is the width left over beside the icon, half on each side. At a screen width of 375, s
        // is 93.75 and c is 52: the icon is 41.75 wide, starts at x 26 and ends at y 51.75, just
        // above the title at 52.375.
        const double c = w >= 414 ? 56 : w >= 375 ? 52 : 46;
        icon = std::make_shared<ImageView>(Rect { c / 2, 10, s - c, s - c });
        icon->layer()->setCornerRadius((s - c) / 2);
        icon->setClipsToBounds(true);
        const double itemHeight = VLMainServiceSubview::gridHeight();
        title = std::make_shared<Label>(Rect { 10, itemHeight - (w >= 375 ? 32 : 30), s - 20, 30 });
        title->setFont(Font::systemFont(w >= 375 ? 14 : 13));
        title->setTextColor(Color::rgb(85, 85, 85));
        title->setTextAlignment(TextAlignment::Center);
        contentView()->setFrame(bounds());
        contentView()->addSubview(icon);
        contentView()->addSubview(title);
    }

    void fill(const Json& item)
    {
        // The built-in record has no isOpen field; it comes with the server's answer.
        const bool open = json::integerValue(item, "isOpen") == 1;
        icon->setImage(Image::imageNamed(json::text(item, open ? "icon" : "iconGray")));
        title->setText(json::text(item, "title"));
    }

    std::shared_ptr<ImageView> icon;
    std::shared_ptr<Label> title;
};

}

Json VLMainServiceSubview::builtInItem(int serviceIndex)
{
    const BuiltInService& service = kServices[serviceIndex];
    // Index 0 gives main-service-icon-1, and main-service-icon-1-gray for the closed state: icon
    // numbers start at 1, indexes at 0.
    const std::string icon = "main-service-icon-" + std::to_string(service.icon);
    // Multiplying by 255 brings the components back to the scale serviceColorOf hands to
    // Color::rgb. The three numbers become a JSON array, the shape that function expects.
    return { { "title", service.title }, { "icon", icon }, { "iconGray", icon + "-gray" },
        { "color", { service.color.red * 255, service.color.green * 255, service.color.blue * 255 } } };
}

const char* VLMainServiceSubview::serverKey(int serviceIndex)
{
    return kServices[serviceIndex].key;
}

double VLMainServiceSubview::itemWidth() { return serviceScreenWidth() / 4; }
double VLMainServiceSubview::gridHeight() { return 0.9 * itemWidth(); }
// The 80 is the 70 points above the pictures plus 10 below them; the rest is the picture height,
// 0.7 of its width. At 375 that is 78.17 + 80 = 158.17.
double VLMainServiceSubview::panelHeight() { return 0.7 * (serviceScreenWidth() - 40) / 3 + 80; }

std::shared_ptr<VLMainServiceSubview> VLMainServiceSubview::initWithFrame(const Rect& frame, int viewType)
{
    // Building is a second step because build() calls shared_from_this(), which needs a shared_ptr
    // to own the object already.
    auto row = std::make_shared<VLMainServiceSubview>(frame, viewType);
    row->build();
    return row;
}

VLMainServiceSubview::VLMainServiceSubview(const Rect& frame, int viewType)
    : View(frame)
    , m_viewType(viewType)
{
    // Row 0 takes services 0 to 3 and row 1 takes 4 to 7; a higher row number would read past the
    // table.
    for (int i = 0; i < kItemsPerRow; ++i)
        m_mainItemsArr.push_back(builtInItem(kItemsPerRow * viewType + i));
}

void VLMainServiceSubview::build()
{
    const double w = serviceScreenWidth();
    const double s = itemWidth();
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    CollectionViewFlowLayout layout;
    layout.itemSize = { s, gridHeight() };
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    m_grid = std::make_shared<CollectionView>(Rect { 0, 0, w, gridHeight() }, layout);
    m_grid->setBackgroundColor(Color::whiteColor());
    m_grid->setScrollEnabled(false);
    m_grid->registerClass([](const std::string&) { return std::make_shared<VLMainServiceItemCell>(Rect {}); }, kServiceItemCell);
    // The grid and the button belong to this view, so they get a weak reference; a strong one in
    // the button's handler would keep the row alive for ever.
    std::weak_ptr<VLMainServiceSubview> weak = std::static_pointer_cast<VLMainServiceSubview>(shared_from_this());
    m_grid->setDataSource(weak);
    m_grid->setDelegate(weak);
    addSubview(m_grid);

    m_selectionBar = std::make_shared<View>(Rect { s / 2 - 30, gridHeight() - 3, 60, 3 });
    m_selectionBar->setBackgroundColor(UITool::mainBlueColor());
    addSubview(m_selectionBar);

    // The 2 point gap isn't counted in openHeight(), so with clipping on it comes out of the
    // margin under the pictures.
    m_panel = std::make_shared<View>(Rect { 0, gridHeight() + 2, w, panelHeight() });
    m_panel->setBackgroundColor(serviceColorOf(m_mainItemsArr[0], kItemsPerRow * m_viewType));
    addSubview(m_panel);
    m_introduction = std::make_shared<Label>(Rect { 10, 10, w - 100, 50 });
    m_introduction->setFont(Font::systemFont(14));
    m_introduction->setTextColor(Color::rgb(85, 85, 85));
    m_introduction->setNumberOfLines(0);
    m_panel->addSubview(m_introduction);
    const double pictureWidth = (w - 40) / 3;
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        auto picture = std::make_shared<ImageView>(Rect { 10 + static_cast<double>(i) * (pictureWidth + 10), 70, pictureWidth, 0.7 * pictureWidth });
        picture->setImage(Image::imageNamed("user-logo"));
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        m_panel->addSubview(picture);
        m_pictures[i] = picture;
    }
    const Rect buttonFrame { w - 80, 20, 70, 30 };
    // The translucent white lies in a view of its own behind the button, because alpha on the
    // button would fade its title too.
    m_detailBacking = std::make_shared<Label>(buttonFrame);
    m_detailBacking->setBackgroundColor(Color::whiteColor());
    m_detailBacking->setAlpha(0.35);
    m_detailBacking->layer()->setCornerRadius(8);
    m_detailBacking->setClipsToBounds(true);
    m_panel->addSubview(m_detailBacking);
    m_detailButton = std::make_shared<Button>(ButtonType::Custom, buttonFrame);
    m_detailButton->setTitle("查看详情", ControlState::Normal);
    m_detailButton->setTitleColor(Color::rgb(85, 85, 85), ControlState::Normal);
    m_detailButton->titleLabel()->setFont(Font::systemFont(13));
    m_detailButton->setBackgroundColor(Color::clear());
    m_detailButton->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->detailButtonClicked();
    }, ControlEvent::TouchUpInside);
    m_panel->addSubview(m_detailButton);

    // Row 0 starts open and row 1 closed, which is the one-panel state the owning section computes
    // its height for.
    if (m_viewType == 0)
        openServiceInfoView();
    else
        closeServiceInfoView();
}

void VLMainServiceSubview::updateData(const Json& resultInfo)
{
    for (int i = 0; i < kItemsPerRow; ++i) {
        const Json& service = json::member(resultInfo, serverKey(kItemsPerRow * m_viewType + i));
        if (!service.is_object())
            continue;
        Json& item = m_mainItemsArr[static_cast<std::size_t>(i)];
        // Merging key by key keeps the built-in fields that the server leaves out, such as the
        // title or icon.
        for (auto it = service.begin(); it != service.end(); ++it)
            item[it.key()] = it.value();
    }
    // Cells and panel copy from the records, so both need a refresh after the merge.
    m_grid->reloadData();
    updateServiceInfo(m_curIndex);
}

bool VLMainServiceSubview::showsDetailButton(int item) const
{
    const Json& record = json::at(m_mainItemsArr, static_cast<std::size_t>(item));
    // The page opens a screen for indexes 0, 1, 2 and 6, so a service given a button here needs a
    // case there as well. Index 0 depends on payMode, 1 and 2 on isOpen, and 6 has no condition.
    switch (kItemsPerRow * m_viewType + item) {
    case 0:
        return json::integerValue(record, "payMode") == 1;
    case 1:
    case 2:
        return json::integerValue(record, "isOpen") == 1;
    case 6:
        return true;
    default:
        return false;
    }
}

void VLMainServiceSubview::updateServiceInfo(int item)
{
    const Json& record = json::at(m_mainItemsArr, static_cast<std::size_t>(item));
    const double w = serviceScreenWidth();
    m_panel->setBackgroundColor(serviceColorOf(record, kItemsPerRow * m_viewType + item));
    m_introduction->setText(json::text(record, "introduction"));
    const std::string photos = json::text(record, "photoUrl");
    if (!photos.empty()) {
        // Pictures beyond the paths given keep what they showed.
        const std::vector<std::string> paths = split(photos, ",");
        // With two paths the third picture stays as it was; a fourth path is ignored. An empty
        // photoUrl doesn't get here, so all three stay.
        for (std::size_t i = 0; i < paths.size() && i < m_pictures.size(); ++i)
            m_pictures[i]->setImageWithURL(UserInfo::getImgUrl(Json(paths[i])), Image::imageNamed("user-logo"));
    }
    const bool shows = showsDetailButton(item);
    m_detailButton->setHidden(!shows);
    m_detailBacking->setHidden(!shows);
    Rect text = m_introduction->frame();
    text.size.width = shows ? w - 100 : w - 10;
    m_introduction->setFrame(text);
}

void VLMainServiceSubview::openServiceInfoView()
{
    m_panelOpen = true;
    m_panel->setHidden(false);
    // Only the wanted height changes here; the owner must read viewHeight() and set the frame
    // afterwards, or clipping hides the opened panel.
    m_viewHeight = openHeight();
}

void VLMainServiceSubview::closeServiceInfoView()
{
    m_panelOpen = false;
    m_panel->setHidden(true);
    m_viewHeight = closedHeight();
}

void VLMainServiceSubview::moveSelectionBar(int item)
{
    const double s = itemWidth();
    // The bar is captured by itself, so the block doesn't depend on this view. At a width of 400,
    // item 2 puts it at 200 + 50 - 30 = 220.
    View::animate(0.4, [bar = m_selectionBar, s, item] {
        Rect frame = bar->frame();
        frame.origin.x = s * item + s / 2 - 30;
        bar->setFrame(frame);
    });
}

void VLMainServiceSubview::selectItem(int item)
{
    if (item < 0 || item >= kItemsPerRow)
        return;
    // Set before the delegate is called, so a delegate that asks curIndex() gets the new item.
    m_curIndex = item;
    if (auto delegate = m_delegate.lock())
        delegate->mainServiceInfoViewItemClickAction(m_viewType, IndexPath::forItem(item, 0));
    moveSelectionBar(item);
    updateServiceInfo(item);
}

void VLMainServiceSubview::detailButtonClicked()
{
    const Json& record = json::at(m_mainItemsArr, static_cast<std::size_t>(m_curIndex));
    // The id comes from the server's answer alone, as the built-in record has none; until then a
    // tap does nothing. Item 2 of row 1 is reported as 2 + 4 = 6.
    if (!record.is_object() || !record.contains("id"))
        return;
    if (auto delegate = m_delegate.lock())
        delegate->mainServiceInfoViewDetailButtonClickAction(json::integerValue(record, "id"), m_curIndex + kItemsPerRow * m_viewType);
}

int VLMainServiceSubview::numberOfItemsInSection(CollectionView&, int)
{
    return kItemsPerRow;
}

std::shared_ptr<CollectionViewCell> VLMainServiceSubview::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLMainServiceItemCell>(collectionView.dequeueReusableCellWithReuseIdentifier(kServiceItemCell, indexPath));
    if (cell)
        cell->fill(json::at(m_mainItemsArr, static_cast<std::size_t>(indexPath.item())));
    return cell;
}

std::optional<Size> VLMainServiceSubview::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    return Size { itemWidth(), gridHeight() };
}

void VLMainServiceSubview::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    selectItem(indexPath.item());
}

}
