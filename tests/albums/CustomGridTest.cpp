/*
 * Draws the grid screen in eight situations, two screen widths by four states, and checks nothing
 * with expectations of its own. Each round resizes the screen, signs in the role, scripts the
 * first page and the count, and opens the album before drawing. The rounds share one window and
 * one navigation stack, so each has to end back at the root.
 */
#include "albums/PhotoListViewController.h"
#include "albums/PrivatePhotoBrowser.h"
#include "tests/albums/CustomGridFixture.h"
#include "tests/albums/UploadQueueTestSupport.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using CustomGridTest = test::CustomGridFixture;

TEST_F(CustomGridTest, Drawings)
{
    struct Case {
        const char* name;
        Role role;
        int status;
        bool deleting;
    };
    for (const double width : { 320.0, 375.0 }) {
        for (const Case& c : std::vector<Case> { { "teacher", Role::Editor, 5, false }, { "delete", Role::Editor, 5, true },
                 { "rejected", Role::Editor, 4, false }, { "parent", Role::Parent, 8, false } }) {
            // The size is set before the grid is opened, so the grid is created at this round's
            // width: 320 goes with 568, 375 with 667.
            Screen::main().setSize({ width, width == 320 ? 568.0 : 667.0 });
            window->setFrame(Screen::main().bounds());
            signIn(c.role);
            answerPage(1, { 31, 32, 33, 34, 35, 36, 37 });
            setCompleteNum(27);
            Album album;
            album.status = c.status;
            album.rejectMsg = "照片模糊，请重新上传清晰的照片";
            open(album);
            if (c.deleting) {
                grid->delPhotoClick();
                tapItem(2);
                tapItem(4);
                grid->delClick();
                env.advanceBy(seconds(1));
            }
            draw(std::string(c.name) + "-" + std::to_string(static_cast<int>(width)));
            // Without animation, so the next round pushes its grid on the bare root.
            navigation->popToRootViewController(false);
            env.runUntilIdle();
        }
    }
}

}
}
