/*
 * Two stateless helpers for a form's screen: one makes the chooser by its registered name and
 * pushes it on the form's own stack, the other trims an editor and tells the user.
 */
#include "notices/NoticeFormParts.h"

#include "core/protocols/ReleaseNoticeDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"

#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

namespace vorlo {

void NoticeFormParts::pushReceiversChooser(ViewController& form, const Json& classData, const Json& selectData, const Json& selectTeacher,
    const std::shared_ptr<ReleaseNoticeDelegate>& opener)
{
    ScreenArgs args(Json { { "data", classData }, { "selectData", selectData }, { "selectTeacher", selectTeacher } });
    args.setOpener<ReleaseNoticeDelegate>(opener);
    auto chooser = AppSeams::shared().screens.make("SelectClassViewController", args);
    // Nothing happens when no chooser is made or the form is on no navigation stack.
    if (chooser && form.navigationController())
        form.navigationController()->pushViewController(chooser, true);
}

bool NoticeFormParts::cutToLimit(TextView& view, std::size_t limit, const char* toast)
{
    // With a limit of 30, a text of 30 units stays and one of 31 is cut.
    if (utf16Length(view.text()) <= limit)
        return false;
    view.setText(utf16Prefix(view.text(), limit));
    ToastChannel::show(toast);
    return true;
}

}
