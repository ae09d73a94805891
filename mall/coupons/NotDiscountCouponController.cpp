/*
 * Shows coupons as rows that cannot be selected and tells a weakly held delegate how many there
 * are. The rows come from m_discountArray, which the base page owns and fills.
 */
#include "mall/coupons/NotDiscountCouponController.h"

#include "mall/coupons/DiscountCouponCells.h"

#include "platform/ui/TableView.h"

namespace vorlo {

NotDiscountCouponController::NotDiscountCouponController()
    : DiscountCouponPage(1)
{
}

std::shared_ptr<TableViewCell> NotDiscountCouponController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<NotUseDiscountCell>(tableView.dequeueReusableCellWithIdentifier(NotUseDiscountCell::kReuseIdentifier));
    // The table may have no row to reuse yet, so one is built then.
    if (!cell)
        cell = NotUseDiscountCell::fromNib();
    // A row outside the array leaves the cell unfilled; a negative row turns into a huge unsigned
    // value and fails the same test.
    if (auto row = static_cast<std::size_t>(indexPath.row); row < m_discountArray.size())
        cell->setModel(m_discountArray[row]);
    return cell;
}

// Returning no index path refuses the selection, so a tap chooses nothing.
std::optional<IndexPath> NotDiscountCouponController::willSelectRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }

void NotDiscountCouponController::pageTaken()
{
    // Sends the size of the whole array at this moment as a plain total, so the receiver replaces
    // its old number and does not add to it.
    if (auto delegate = m_delegate.lock())
        delegate->passCount(static_cast<double>(m_discountArray.size()));
}

}
