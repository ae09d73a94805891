/*
 * Lays the content view over the cell's whole bounds and lets it resize with the cell.
 */
#include "platform/ui/CollectionViewCell.h"

namespace vorlo {

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : CollectionReusableView(frame)
{
    m_contentView->setFrame(bounds());
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_contentView);
}

}
