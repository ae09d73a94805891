// CollectionViewCell: one item of a collection view: a content view filling it, and its selection.
#pragma once

#include "platform/ui/CollectionReusableView.h"

namespace vorlo {

class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(const Rect& frame = {});

    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

private:
    std::shared_ptr<View> m_contentView { std::make_shared<View>() };
    bool m_selected { false };
    bool m_highlighted { false };
};

}
