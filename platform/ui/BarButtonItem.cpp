/*
 * Builds bar button items through four factories, each filling in one kind of content on a fresh
 * item, and settles later what they show and do. A system item stores only its enumerator;
 * shownTitle turns it into a word through systemTitle when asked, so the title itself stays empty.
 * Taps arrive at press, which runs the stored action.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/View.h"

namespace vorlo {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->setTitle(std::move(title));
    // Written straight to the field: a style change sends no notice, and a new item has no handler
    // yet.
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->setImage(std::move(image));
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_systemItem = systemItem;
    item->m_action = std::move(action);
    return item;
}

std::string BarButtonItem::systemTitle(BarButtonSystemItem item)
{
    switch (item) {
    case BarButtonSystemItem::Done: return "完成";
    case BarButtonSystemItem::Cancel: return "取消";
    case BarButtonSystemItem::Edit: return "编辑";
    case BarButtonSystemItem::Save: return "保存";
    case BarButtonSystemItem::Add: return "添加";
    // A space has no word, so shownTitle comes back empty for it unless a title was set.
    case BarButtonSystemItem::FlexibleSpace:
    case BarButtonSystemItem::FixedSpace: return {};
    case BarButtonSystemItem::Compose: return "撰写";
    case BarButtonSystemItem::Reply: return "回复";
    case BarButtonSystemItem::Action: return "分享";
    case BarButtonSystemItem::Organize: return "整理";
    case BarButtonSystemItem::Bookmarks: return "书签";
    case BarButtonSystemItem::Search: return "搜索";
    case BarButtonSystemItem::Refresh: return "刷新";
    case BarButtonSystemItem::Stop: return "停止";
    case BarButtonSystemItem::Camera: return "相机";
    case BarButtonSystemItem::Trash: return "删除";
    case BarButtonSystemItem::Play: return "播放";
    case BarButtonSystemItem::Pause: return "暂停";
    case BarButtonSystemItem::Rewind: return "倒回";
    case BarButtonSystemItem::FastForward: return "快进";
    }
    return {};
}

std::string BarButtonItem::shownTitle() const
{
    // An explicit title wins over the system word: a Save item titled "Send" shows "Send", and
    // clearing that title brings back "保存".
    if (!title().empty() || !m_systemItem)
        return title();
    return systemTitle(*m_systemItem);
}

void BarButtonItem::press()
{
    // An item without an action, such as one fresh from withCustomView, ignores the tap; calling
    // an empty std::function would throw.
    if (isEnabled() && m_action)
        m_action(*this);
}

}
