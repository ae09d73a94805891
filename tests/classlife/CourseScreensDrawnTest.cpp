// The course screens drawn with the sample school's courses, as a user sees them: the list, the
// detail with its comments and the publish form. The pictures go into the test's sandbox (and into
// the folder COURSE_SHOTS names, when set, for a person to look at).
#include "tests/classlife/CourseFixture.h"
#include "tests/support/SamplePosts.h"
#include "tests/support/SampleSchool.h"

#include "classlife/courses/VLSubmitCourseViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

#include <cstdlib>
#include <functional>

namespace vorlo::test {
namespace {

class CourseScreensDrawnTest : public CourseFixture {
protected:
    CourseScreensDrawnTest()
    {
        server.clearScripts();
        SamplePosts courses = SamplePosts::courses();
        EXPECT_TRUE(courses.load(SampleSchool::defaultFolder()));
        courses.install(server);
        server.serveFolder("pictures/", SampleSchool::defaultFolder() / "pictures");
    }
    void draw(const std::string& name)
    {
        EXPECT_TRUE(env.runUntil([&] { return picturesIn(); }, seconds(30)));
        window->layoutIfNeeded();
        const auto path = env.root() / (name + ".png");
        ASSERT_TRUE(ViewRenderer::writePng(*window, path, 2));
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
        if (const char* folder = std::getenv("COURSE_SHOTS"))
            std::filesystem::copy_file(path, std::filesystem::path(folder) / (name + ".png"), std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(CourseScreensDrawnTest, TheListTheDetailAndTheFormShowTheSampleCourses)
{
    auto list = openList();
    ASSERT_EQ(list->dataSource().size(), 3u);
    draw("course-list");

    list->tableView()->tapRowAtIndexPath(IndexPath::forRow(0, VLCourseController::kCourseSection));
    auto detail = top<VLCourseDetailController>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return detail->listArray().size() == 2 && !detail->listPager().isLoading(); }));
    draw("course-detail");
    navigation->popViewController(false);

    ASSERT_TRUE(tapOn(*list->rightBtn()));
    auto form = top<VLSubmitCourseViewController>();
    ASSERT_TRUE(form);
    type(*form->textViewTitle, "新课程");
    type(*form->textViewContent, "今天学儿歌[微笑]");
    form->tapBegin();
    env.advanceBy(seconds(1));
    draw("course-publish");
    // A long text: the box grows and the pictures' block follows it.
    type(*form->textViewContent, std::string(12, '\n') + "请家长陪孩子一起唱。");
    env.advanceBy(seconds(1));
    EXPECT_GT(form->textViewContent->frame().height(), 170);
    draw("course-publish-long");
}

}
}
