/*
 * Fills the shared post detail page with what is particular to a recipe: its requests, its cells,
 * its modify form and its praise. A praise is sent under a ledger key, shown on the first record
 * straight away, and settled by praiseAnswered(), which restores the old values on failure. The
 * same ledger key switches the praise button off while the request is out, so the content row has
 * to be reloaded whenever that state changes.
 */
#include "classlife/recipes/CookBookDetailController.h"

#include "core/network/RecordChanges.h"
#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/recipes/GetRecipeListService.h"
#include "classlife/recipes/VLRecipeMotifyViewController.h"
#include "core/requests/NoticeRequest.h"

#include "core/background/VLBackgroundTask.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/cells/VLHeaderViewCell.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/ui/Button.h"

namespace vorlo {

const PostDetailKind CookBookDetailController::kind { kTitle, "app/garden/foodDetail", "app/garden/getFoodCommentList",
    "app/garden/foodSaveReply", "foodId", 1, 3, "TOAST_DELETE_RECIPE", "BTN_TEXT_CANCEL", "BTN_TEXT_OK", VLBackgroundTask::Recipe,
    "foodComment%@_%@_%@", &UserPermission::hasFoodEditPermission, GetRecipeListService::deleteTag, &GetRecipeListService::deleteKey, RecordChanges::kRecipe };

CookBookDetailController::CookBookDetailController()
    : PostDetailController(kind, Json(""))
{
}

void CookBookDetailController::setRecipeID(const std::string& recipeID)
{
    // The text is kept for recipeID(), while the base receives the same id as Json; postId() is
    // what the requests and ledger keys here are built from.
    m_recipeID = recipeID;
    setPostId(Json(recipeID));
}

void CookBookDetailController::tableHeaderRefresh()
{
    // The recipe itself first; its answer asks for the first comment page, and a page under way
    // no longer counts.
    dropCommentPage();
    detailData();
}

double CookBookDetailController::fillContent(VLCourseDetailCell& cell, const CookbookModel* model, const IndexPath& indexPath)
{
    return cell.setRepicModel(model, indexPath);
}

void CookBookDetailController::fillHeader(VLHeaderViewCell& cell, const CookbookModel& model) { cell.setFoodmodel(model); }

std::string CookBookDetailController::praiseKey() const { return SendLedger::key("foodPraise", postId()); }

void CookBookDetailController::sendEnded(const std::string& key)
{
    // wireContent() reads the ledger only when a row is built, so the reload is what switches the
    // button on again. Other keys leave the rows alone.
    if (key == praiseKey())
        reload();
}

void CookBookDetailController::wireContent(VLCourseDetailCell& cell, const IndexPath&)
{
    // Off while the recipe's praise is out, from this page or the recipe's page opened again.
    cell.praiseButton->setEnabled(!SendLedger::shared().isBusy(praiseKey()));
    // The button keeps this closure, so it holds the page weakly; a strong pointer would let a
    // cell keep the page alive.
    std::weak_ptr<CookBookDetailController> weak = std::static_pointer_cast<CookBookDetailController>(shared_from_this());
    cell.praiseButton->addTarget([weak](Control& sender) {
        if (auto self = weak.lock())
            self->praiseButtonAction(static_cast<Button&>(sender));
    }, ControlEvent::TouchUpInside);
}

void CookBookDetailController::praiseButtonAction(Button&)
{
    // True only when a record is loaded and not yet praised; otherwise `undo` stays null and
    // praiseAnswered() has nothing to restore.
    const bool shows = !records().empty() && json::integerValue(Json(records().front().isPraise)) != 1;
    Json undo;
    if (shows)
        undo = { { "isPraise", records().front().isPraise }, { "praiseNum", records().front().praiseNum } };
    // A second praise changes nothing on the page; it is asked all the same, once the first is in.
    const bool sent = send(praiseKey(), "app/garden/foodPraise", { { "foodId", postId() } }, [undo](PostDetailController& self, const Json* answer) {
        static_cast<CookBookDetailController&>(self).praiseAnswered(undo, answer);
    });
    // When send() declines, neither the flag nor the count has been touched yet, so the page needs
    // no repair.
    if (!sent)
        return;
    if (shows) {
        CookbookModel& model = records().front();
        model.isPraise = "1";
        // The count is text, so it is read as a number, raised and written back: "12" becomes
        // "13". The saturating add keeps the largest value from wrapping round.
        model.praiseNum = std::to_string(saturating::add(json::integerValue(Json(model.praiseNum)), 1));
    }
    reload();
}

void CookBookDetailController::praiseAnswered(const Json& undo, const Json* answer)
{
    // A null answer means that no reply came, which shows the network message; a reply without
    // success shows its own "failInfo".
    const bool accepted = answer && ResponseEnvelope::hasSuccessResult(*answer);
    if (!isShown())
        return;
    if (!accepted) {
        ToastChannel::show(answer ? json::text(*answer, "failInfo") : std::string(kNetworkFailure));
        // The praise shown before the answer goes back.
        if (undo.is_object() && !records().empty()) {
            // The saved texts are put back as they were instead of subtracting one, so a "12"
            // shown as "13" returns to exactly "12".
            records().front().isPraise = json::text(undo, "isPraise");
            records().front().praiseNum = json::text(undo, "praiseNum");
        }
    }
    reload();
}

std::shared_ptr<BaseService> CookBookDetailController::makeDeleteService(std::shared_ptr<BaseServiceDelegate> delegate)
{
    return std::make_shared<GetRecipeListService>(std::move(delegate));
}

void CookBookDetailController::sendDelete(BaseService& service)
{
    auto user = UserInfo::sharedUserInfo();
    // The cast relies on makeDeleteService() creating a GetRecipeListService; the two overrides
    // have to change together.
    static_cast<GetRecipeListService&>(service).deleteRecipe(NoticeRequest::deviceDigest(), user->userId, user->userType, postId());
}

std::shared_ptr<ViewController> CookBookDetailController::makeModifyForm()
{
    auto form = VLRecipeMotifyViewController::initWithObj(dictionary(), postId());
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    return form;
}

}
