// The course, comment and recipe records as the answers carry them, and the eight older requests
// of the course and recipe services as the server receives them.
#include "tests/classlife/CourseFixture.h"
#include "tests/support/MultipartParts.h"

#include "classlife/courses/CourseDealService.h"
#include "classlife/courses/CourseDetailModel.h"
#include "classlife/courses/GetCourseListService.h"
#include "classlife/courses/VLCommentListModel.h"
#include "classlife/recipes/CookbookModel.h"
#include "classlife/recipes/GetRecipeListService.h"
#include "classlife/recipes/RecipeDealService.h"

namespace vorlo::test {
namespace {

// The records accept loosely typed answers: text fields turn numbers into text and null or missing
// keys into empty text, and ids keep their JSON value.
TEST(CourseRecordsTest, ExtraMissingNullAndNumericKeysReadAsTheServerSentThem)
{
    const Json object = { { "courseId", 7 }, { "sendTitle", "儿歌" }, { "browseNum", "12" }, { "level", 3 }, { "photoType", nullptr },
        { "unknown", Json::array({ 1 }) }, { "thumbnailUrl", "" } };
    CourseModel course = CourseModel::initWithDictionary(object);
    // Compared as a number because the id is not turned into text, unlike "level" below, where 3
    // becomes "3".
    EXPECT_EQ(course.courseId, 7);
    EXPECT_EQ(course.sendTitle, "儿歌");
    EXPECT_EQ(course.browseNum, "12");
    EXPECT_EQ(course.level, "3");
    EXPECT_EQ(course.photoType, "");
    EXPECT_EQ(course.content, "");
    // The field is optional so that an empty value and a missing key stay apart. The rows depend
    // on this: an empty value shows no tiles, while a missing one lets them use "url". The
    // assertion guards the dereference that follows.
    ASSERT_TRUE(course.thumbnailUrl);
    EXPECT_EQ(*course.thumbnailUrl, "");
    EXPECT_FALSE(CourseModel::initWithDictionary(Json::object()).thumbnailUrl);
    // Removing the key that the record does not know must leave the known ones unchanged.
    Json without = object;
    without.erase("unknown");
    EXPECT_EQ(CourseModel::initWithDictionary(without).sendTitle, course.sendTitle);
    // Not an object at all.
    EXPECT_TRUE(json::isNull(CourseModel::initWithDictionary(Json("x")).courseId));

    // A number and a numeric text end up as the same kind of text, and a null title becomes empty.
    CourseDetailModel detail = CourseDetailModel::initWithDictionary({ { "shoolId", 3 }, { "readAmount", "7" }, { "title", nullptr } });
    EXPECT_EQ(detail.shoolId, "3");
    EXPECT_EQ(detail.readAmount, "7");
    EXPECT_EQ(detail.title, "");

    // The reply array mixes an object with the number 3. Entries that are not objects are dropped,
    // which leaves one reply.
    VLCommentListModel comment = VLCommentListModel::modelWithDic(
        { { "id", 51 }, { "isOpen", "1" }, { "reply", Json::array({ Json { { "nickname", "a" }, { "content", "b" } }, 3 }) }, { "userId", nullptr } });
    EXPECT_EQ(comment.a_id, 51);
    EXPECT_EQ(comment.isOpen, "1");
    EXPECT_EQ(comment.reply.size(), 1u);
    EXPECT_EQ(comment.userId, "");
    // A reply that is not an array counts as no replies.
    EXPECT_TRUE(VLCommentListModel::modelWithDic({ { "reply", "text" } }).reply.empty());

    CookbookModel recipe = CookbookModel::initWithDictionary({ { "praiseNum", 5 }, { "isPraise", "1" }, { "foodId", 3 } });
    EXPECT_EQ(recipe.praiseNum, "5");
    EXPECT_EQ(recipe.isPraise, "1");
}

// Runs the services directly, without a screen, and has their results delivered to a sink that the
// test keeps.
class CourseServicesTest : public CourseFixture {
protected:
    // Keeps the tag of each finished request, negated on failure: a failed 3004 is stored as -3004
    // and can't match the expected list.
    struct Sink : BaseServiceDelegate {
        std::vector<int> tags;
        void dataComplete(const Json&, int tag) override { tags.push_back(tag); }
        void dataFailed(const Json&, int tag) override { tags.push_back(-tag); }
    };
    std::shared_ptr<Sink> sink = std::make_shared<Sink>();
};

// Starts all eight operations together, waits for their results and then reads each request from
// the server's log by its path.
TEST_F(CourseServicesTest, EachOlderOperationSendsItsQueryOrItsParts)
{
    for (const char* target : { "course.do?list", "food.do?list", "food.do?delete" })
        server.answer("GET", target, Answer::envelope({ { "result", 0 } }));
    for (const char* target : { "course.do?save", "course.do?update", "food.do?save", "food.do?update" })
        server.answer("POST", target, Answer::envelope({ { "result", 0 } }));
    auto courses = std::make_shared<GetCourseListService>(sink);
    auto dealing = std::make_shared<CourseDealService>(sink);
    auto recipes = std::make_shared<GetRecipeListService>(sink);
    auto cooking = std::make_shared<RecipeDealService>(sink);
    // A single small picture is enough to tell requests with an image part from those without.
    const std::vector<std::shared_ptr<const Image>> one { picture(20, 10) };
    // The class id contains spaces and an ampersand, which would split the query if it were sent
    // unescaped.
    courses->getService("d1", 2002, 1, "5 & 6", 3, 44);
    courses->deleteCourse("d1", 2002, 1, 7);
    recipes->getService("d1", 2002, 1, 3, 5, 0);
    recipes->deleteRecipe("d1", 2002, 1, Json("8"));
    dealing->publishCourse("d1", 2002, 1, 5, 3, 2002, "标题", "内容", 1, one);
    // The empty picture list makes this the update without image parts, in contrast to the recipe
    // update below.
    dealing->modifyCourse("d1", 2002, 1, 7, "标题", "内容", 1, {});
    cooking->publishRecipe("d1", 2002, 1, 5, 3, 2002, "标题", "内容", 1, one);
    cooking->modifyRecipe("d1", 2002, 1, 8, "标题", "内容", 1, one);
    // Failures are stored too, so the wait ends even when an operation fails, and the comparison
    // below then reports which one.
    ASSERT_TRUE(waitFor([&] { return sink->tags.size() == 8; }));
    // The answers may arrive in any order, so the tags are sorted before they are compared.
    std::sort(sink->tags.begin(), sink->tags.end());
    EXPECT_EQ(sink->tags, (std::vector<int> { 3004, 3005, 3006, 3007, 3018, 3019, 3020, 3021 }));

    auto list = server.requestsTo("GET", "course.do?list").at(0);
    EXPECT_EQ(list.queryValue("classId"), "5 & 6");
    // Checks the raw text as well as the decoded value: a space goes out as %20 and the ampersand
    // as %26.
    EXPECT_NE(list.query.find("classId=5%20%26%206"), std::string::npos) << list.query;
    EXPECT_EQ(list.queryValue("id"), "44");
    EXPECT_EQ(server.requestsTo("GET", "course.do?delete").at(0).queryValue("courseId"), "7");
    EXPECT_EQ(server.requestsTo("GET", "food.do?list").at(0).queryValue("id"), "0");
    EXPECT_EQ(server.requestsTo("GET", "food.do?delete").at(0).queryValue("foodId"), "8");

    // Each fieldsOf call sets this anew, from 1 after the save to 0 after the update, so it has to
    // be read before the next call.
    std::size_t images = 0;
    auto save = fieldsOf(server.requestsTo("POST", "course.do?save").at(0), images);
    EXPECT_EQ(images, 1u);
    EXPECT_EQ(save["sendTitle"], "标题");
    EXPECT_EQ(save["senderId"], "2002");
    EXPECT_EQ(save["contentType"], "1");
    auto update = fieldsOf(server.requestsTo("POST", "course.do?update").at(0), images);
    EXPECT_EQ(images, 0u);
    // The update without pictures sends "0" here; the recipe update further down, which carries
    // one, sends "1".
    EXPECT_EQ(update["isDelete"], "0");
    EXPECT_EQ(update["courseId"], "7");
    auto recipe = fieldsOf(server.requestsTo("POST", "food.do?save").at(0), images);
    // A title was passed to publishRecipe, yet the recipe requests leave it out and carry the
    // content alone.
    EXPECT_EQ(recipe.count("sendTitle"), 0u);
    EXPECT_EQ(recipe["content"], "内容");
    auto recipeUpdate = fieldsOf(server.requestsTo("POST", "food.do?update").at(0), images);
    EXPECT_EQ(images, 1u);
    EXPECT_EQ(recipeUpdate["isDelete"], "1");
    EXPECT_EQ(recipeUpdate["foodId"], "8");
    EXPECT_EQ(recipeUpdate.count("sendTitle"), 0u);
}

}
}
