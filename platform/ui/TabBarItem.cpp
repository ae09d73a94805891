#include "platform/ui/TabBarItem.h"

namespace vorlo {

TabBarItem::TabBarItem(std::string title, std::shared_ptr<Image> image, int tag)
{
    setTitle(std::move(title));
    setImage(std::move(image));
    setTag(tag);
}

TabBarItem::TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage)
{
    setTitle(std::move(title));
    setImage(std::move(image));
    m_selectedImage = std::move(selectedImage);
}

}
