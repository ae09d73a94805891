// The pieces of the join-application exchange: the record and its defaults, the six requests with
// only their keys, and the teacher's row.
#include "core/requests/ApplyAttendMode.h"
#include "core/requests/applyAttendService.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "tests/account/SignedInScreenFixture.h"
#include "tests/support/Drawings.h"
#include "widgets/UITool.h"
#include "widgets/cells/AddApplyTableViewCell.h"

namespace vorlo::test {
namespace {

// Collects what the service reports in the order it arrives: the tag with its body for a completed
// request, the tag alone for a failed one. The checks read these vectors after the event loop has
// returned, so no expectation runs inside a callback.
struct Answers : BaseServiceDelegate {
    std::vector<std::pair<int, Json>> completed;
    std::vector<int> failed;
    void dataComplete(const Json& result, int tag) override { completed.emplace_back(tag, result); }
    void dataFailed(const Json&, int tag) override { failed.push_back(tag); }
};

class ApplyAttendTest : public SignedInScreenFixture { };

TEST_F(ApplyAttendTest, ARecordReadsItsKeysAndDefaultsWhatIsMissing)
{
    // Numbers and texts are mixed here: class_id 31, id 907 and user_id 77 come as numbers,
    // refuse_num and school_id as texts, and the checks expect text fields from both kinds. Keys
    // are matched exactly as spelled, gaurdian included.
    const Json full = { { "applyTime", "2026-03-02 10:20" }, { "baby_name", "小雨" }, { "baby_photo", "baby/7.jpg" }, { "class_id", 31 },
        { "class_name", "大一班" }, { "gaurdian_name", "王芳" }, { "gaurdian_phone", "13800000007" }, { "id", 907 }, { "is_pass", 2 },
        { "refuse_num", "1" }, { "school_id", "4" }, { "school_name", "阳光幼儿园" }, { "user_id", 77 }, { "type", 1 },
        { "image_logo_url", "logo/77.jpg" }, { "is_view", 1 } };
    auto record = ApplyAttendMode::initWithDic(full);
    EXPECT_EQ(record->applyTime, "2026-03-02 10:20");
    EXPECT_EQ(record->baby_name, "小雨");
    EXPECT_EQ(record->baby_photo, "baby/7.jpg");
    EXPECT_EQ(record->class_id, "31");
    EXPECT_EQ(record->class_name, "大一班");
    EXPECT_EQ(record->gaurdian_name, "王芳");
    EXPECT_EQ(record->gaurdian_phone, "13800000007");
    EXPECT_EQ(record->id, "907");
    // One id has three views: id is text, applyId() is an integer, and idAsReceived() keeps the
    // JSON type. The number 907 therefore stays a number here, while the sparse records below give
    // back the text "12".
    EXPECT_EQ(record->idAsReceived(), 907) << "sent back as the server gave it";
    EXPECT_EQ(record->applyId(), 907);
    EXPECT_EQ(record->is_pass, ApplyAttendMode::rejected);
    EXPECT_EQ(record->refuse_num, "1");
    EXPECT_EQ(record->school_id, "4");
    EXPECT_EQ(record->school_name, "阳光幼儿园");
    EXPECT_EQ(record->user_id, "77");
    EXPECT_EQ(record->type, 1);
    EXPECT_FALSE(record->isApplication()) << "a leaving message";
    EXPECT_EQ(record->image_logo_url, "logo/77.jpg");
    EXPECT_EQ(record->is_view, 1);

    // Missing and null keys: empty texts, and a pending application not yet seen.
    for (const Json& sparse : { Json { { "id", "12" }, { "baby_name", "小明" } }, Json { { "id", "12" }, { "baby_name", "小明" },
                                    { "is_pass", nullptr }, { "type", nullptr }, { "is_view", nullptr }, { "class_name", nullptr } } }) {
        // Both sparse records run through the same checks, so an explicit null has to end in the
        // same default as an absent key. The dump tells which of the two failed.
        SCOPED_TRACE(sparse.dump());
        auto partial = ApplyAttendMode::initWithDic(sparse);
        EXPECT_EQ(partial->is_pass, ApplyAttendMode::pending);
        EXPECT_TRUE(partial->isApplication());
        EXPECT_EQ(partial->is_view, 0);
        EXPECT_EQ(partial->class_name, "");
        EXPECT_EQ(partial->gaurdian_phone, "");
        EXPECT_EQ(partial->id, "12");
        EXPECT_EQ(partial->applyId(), 12);
        EXPECT_EQ(partial->idAsReceived(), "12");
    }
    // Even an empty object yields a usable record, and without an id applyId() falls back to 0.
    auto seen = ApplyAttendMode::initWithDic(Json::object());
    seen->setIs_view(1);
    EXPECT_EQ(seen->is_view, 1);
    EXPECT_EQ(seen->applyId(), 0);
}

TEST_F(ApplyAttendTest, EachRequestPostsOnlyItsKeysUnderItsTag)
{
    // One row describes one request: where it must arrive, the tag its answer must carry, the call
    // that sends it and the exact body.
    struct Case {
        const char* path;
        int tag;
        std::function<void(applyAttendService&)> send;
        Json body;
    };
    // The JSON types in the bodies matter as much as the keys. queryApplyInfo sends userId as the
    // number 21, getParentApplyInfo as the text "21", and the info id goes out as it was handed
    // in: 907 for the reset, "907" for the deletion.
    const std::vector<Case> cases {
        { "app/openRegister/queryApplyInfo", 4500, [](applyAttendService& s) { s.queryApplyInfo("d1g", "staff01", 21, 2); },
            { { "imei", "d1g" }, { "account", "staff01" }, { "userId", 21 }, { "currentPage", 2 } } },
        { "app/openRegister/handleApplyInfo", 4501, [](applyAttendService& s) { s.handleApplyInfo("d1g", "staff01", 907, 1); },
            { { "imei", "d1g" }, { "account", "staff01" }, { "applyId", 907 }, { "applyResult", 1 } } },
        { "app/openRegister/getParentApplyInfo", 4502, [](applyAttendService& s) { s.getParentApplyInfo("xny1", "21"); },
            { { "account", "xny1" }, { "userId", "21" } } },
        { "app/openRegister/applyInfoReset", 4503, [](applyAttendService& s) { s.applyInfoReset("xny1", Json(907)); },
            { { "account", "xny1" }, { "infoId", 907 } } },
        { "app/openRegister/teacherRights", 4504, [](applyAttendService& s) { s.applyInfoTeacherRights("21"); }, { { "userId", "21" } } },
        { "app/openRegister/applyInfoDelete", 4505, [](applyAttendService& s) { s.applyInfoDelete("xny1", Json("907")); },
            { { "account", "xny1" }, { "infoId", "907" } } },
    };
    auto answers = std::make_shared<Answers>();
    auto service = std::make_shared<applyAttendService>(answers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.answer("POST", c.path, FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
        // Requests and completed answers are emptied before each send, so completed[0] and the
        // expected count of one request belong to the current row.
        server.clearRequests();
        answers->completed.clear();
        c.send(*service);
        // Has to be an ASSERT, because the next line indexes the first completed answer and there
        // is none if the wait runs out.
        ASSERT_TRUE(env.runUntil([&] { return !answers->completed.empty(); }, seconds(20)));
        EXPECT_EQ(answers->completed[0].first, c.tag);
        auto sent = server.requestsTo("POST", c.path);
        ASSERT_EQ(sent.size(), 1u);
        // Comparing the whole body catches an additional key as well as a missing or altered one.
        EXPECT_EQ(sent[0].json(), c.body);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: a charset after the media type is accepted.
        EXPECT_EQ(sent[0].headers.value("Content-Type").rfind("application/json", 0), 0u);
    }
    // Failures are not cleared between rows, so this one check covers the whole loop.
    EXPECT_TRUE(answers->failed.empty());
}

TEST_F(ApplyAttendTest, TheRowLaysOutTheApplicationAndItsTwoAnswers)
{
    for (const Size& screen : usualScreens()) {
        SCOPED_TRACE(screen.width);
        // The size is set before the cell is made, since the expected frames depend on this width.
        Screen::main().setSize(screen);
        auto cell = std::make_shared<AddApplyTableViewCell>();
        EXPECT_EQ(cell->reuseIdentifier(), "addApplyCell");
        EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
        EXPECT_EQ(cell->frame().height(), AddApplyTableViewCell::rowHeight);
        EXPECT_EQ(cell->agreeBt->currentTitle(), "同意加入");
        EXPECT_EQ(cell->rejectBt->currentTitle(), "拒绝加入");
        // The two buttons split the row without a gap: on a width of 320 each is 160 wide and the
        // second starts at x 160. They end at 224 + 40 = 264.
        EXPECT_EQ(cell->agreeBt->frame(), (Rect { 0, 224, screen.width / 2, 40 }));
        EXPECT_EQ(cell->rejectBt->frame(), (Rect { screen.width / 2, 224, screen.width / 2, 40 }));
        EXPECT_EQ(cell->headImage->frame(), (Rect { 10, 10, 50, 50 }));
        // Half of the 50 point side, which makes the picture a circle.
        EXPECT_EQ(cell->headImage->layer()->cornerRadius(), 25);
        EXPECT_EQ(cell->headImage->layer()->borderColor(), UITool::mainGrayColor());
        // Leaves a margin of 10 on the right: on a width of 320 the label runs from 200 to 310.
        EXPECT_EQ(cell->time->frame(), (Rect { screen.width - 120, 10, 110, 20 }));
        EXPECT_EQ(cell->time->textAlignment(), TextAlignment::Right);
        EXPECT_EQ(cell->Image->frame(), (Rect { 70, 113, 80, 100 }));
        EXPECT_TRUE(cell->Image->isUserInteractionEnabled());
        EXPECT_EQ(cell->addToClass->numberOfLines(), 0);
        EXPECT_EQ(cell->name->frame().x(), 70);

        // As the applications tab fills it.
        auto record = ApplyAttendMode::initWithDic({ { "applyTime", "03-02 10:20" }, { "baby_name", "小雨" }, { "school_name", "阳光幼儿园" },
            { "class_name", "大一班" }, { "gaurdian_name", "王芳" }, { "gaurdian_phone", "13800000007" } });
        cell->time->setText(record->applyTime);
        cell->name->setText(record->baby_name);
        cell->addToClass->setText("申请加入" + record->school_name + record->class_name);
        cell->parrentName->setText("监护人姓名:" + record->gaurdian_name);
        cell->parrentTel->setText("监护人电话:" + record->gaurdian_phone);
        // A plain white view of one row's height takes the place of the table, and it is laid out
        // before it is drawn. The width in the file name keeps one drawing per screen size.
        auto table = std::make_shared<View>(Rect { 0, 0, screen.width, AddApplyTableViewCell::rowHeight });
        table->setBackgroundColor(Color::whiteColor());
        table->addSubview(cell);
        table->layoutIfNeeded();
        ViewRenderer::writePng(*table, test::drawingPath("person/apply-row-" + std::to_string(static_cast<int>(screen.width)) + ".png"), 2);
    }
}

}
}
