// The notice list's row heights and previews, pinned for a table of rows: plain, HTML, emotion
// codes, links, line ends, Latin words and one to many lines, with and without a picture, and
// pending tasks. A shown cell and the list's measuring cell are each filled for every row in turn,
// as the list fills them, so a row that leaves state behind shows in the rows after it; the
// measuring cell must answer the shown cell's heights.
#include "tests/notices/NoticeFixture.h"

#include "widgets/cells/VLNoticeCell.h"

#include "widgets/text/EmojiTextLabel.h"

#include "platform/ui/ImageView.h"

#include <set>

namespace vorlo::test {
namespace {

struct RowCase {
    const char* name;
    const char* content; // null: the record has no "content"
    bool picture;
    double height;
    // The preview as shown: plain text, emotion pictures as U+FFFC.
    const char* shown;
    // Web and e-mail addresses found in the preview.
    std::size_t links = 0;
};

Json noticeRecord(const RowCase& row)
{
    Json record = { { "id", 7 }, { "title", "通知" }, { "senderId", 2002 }, { "isTop", 1 }, { "formatTime", "2026-03-18 09:30:00" },
        { "browseTimes", 3 }, { "logoUrl", row.picture ? "pictures/notice.jpg" : "" } };
    if (row.content)
        record["content"] = row.content;
    return record;
}

const RowCase kRows[] = {
    { "short", "家长会", false, 134.1328125, "家长会" },
    { "html", "<p>下周三<b>上午</b>去植物园春游</p><br/>", false, 134.1328125, "下周三上午去植物园春游" },
    { "only tags", "<p></p>", false, 165, "" },
    { "no content", nullptr, false, 110.00000000000001, "" },
    { "empty content", "", true, 368.5, "" },
    { "blank content", "   \n ", false, 165, "" },
    { "known emotions", "[微笑][大笑]今天很开心[可爱]", false, 150.1328125, "\uFFFC\uFFFC今天很开心\uFFFC" },
    { "unknown code", "[不存在]和[abc]不是表情", false, 150.1328125, "[不存在]和[abc]不是表情" },
    { "two lines", "请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。", false, 153.265625, "请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。" },
    { "three lines",
        "请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。",
        true, 423.5, "请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。" },
    { "four lines",
        "请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。"
        "天气转凉，请给孩子添衣。运动会报名截止到本周四。",
        false, 165, "请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。天气转凉，请给孩子添......" },
    { "eight lines with emotions",
        "<p>下周三上午去植物园春游，请带好水壶和帽子。</p>[微笑]本周食谱已更新，请家长查看。<b>周五下午三点</b>开家长会，请准时参加。"
        "[鼓掌][爱心]天气转凉，请给孩子添衣。<br/>运动会报名截止到本周四。[大笑]请家长配合完成亲子作业，周一带回幼儿园。"
        "下周三上午去植物园春游，请带好水壶和帽子。[微笑]本周食谱已更新，请家长查看。周五下午三点开家长会，请准时参加。",
        true, 423.5, "下周三上午去植物园春游，请带好水壶和帽子。\uFFFC本周食谱已更新，请家长查看。周五下午三点开家长会，请准时参加。\uFFFC\uFFFC天气转凉，请给孩子添衣。运动会......" },
    { "latin words", "Please bring a water bottle and a hat for the spring outing to the botanical garden next Wednesday morning, "
                     "and remember the sports day sign-up closes on Thursday.",
        false, 165, "Please bring a water bottle and a hat for the spring outing to the botanical garden next Wednesday morning, and remember the sports day sig......" },
    { "links", "报名表见 http://www.example.com/form?id=3 或发邮件到 teacher@example.com 咨询：王老师", false, 153.265625, "报名表见 http://www.example.com/form?id=3 或发邮件到 teacher@example.com 咨询：王老师", 2 },
    { "line ends", "第一行\n第二行\r\n第三行\n第四行\n第五行", false, 165, "第一行\n第二行\r\n第三行\n......" },
    { "three emotions", "[微笑][大笑][可爱]好", false, 150.1328125, "\uFFFC\uFFFC\uFFFC好" },
    { "two lines and three emotions", "请家长配合完成亲子作业，周一带回幼儿园。请家长[微笑][大笑][可爱]", false, 165, "请家长配合完成亲子作业，周一带回幼儿园。请家长\uFFFC\uFFFC\uFFFC" },
    { "emotion at a line's end", "请家长配合完成亲子作业，周一带回幼儿园。请家长配合[微笑][大笑][可爱][害羞]作业，周一带回幼儿园。", false, 165, "请家长配合完成亲子作业，周一带回幼儿园。请家长配合\uFFFC\uFFFC\uFFFC\uFFFC作业，周一带回幼儿园。" },
    { "short third line", "一二三四五六七八九十一二三四五六七八九十一二三四五\n一二\n三\n四五六", false, 165, "一二三四五六七八九十一二三四五六七八九十一二三四五\n一二\n三\n......" },
};

struct TaskCase {
    const char* name;
    const char* text;
    bool picture;
    bool failed;
    double height;
    const char* shown;
};

const TaskCase kTasks[] = {
    { "sending, text only", "[微笑]明天带水壶", false, false, 150.1328125, "\uFFFC明天带水壶" },
    { "failed, picture and long text",
        "请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。"
        "天气转凉，请给孩子添衣。",
        true, true, 423.5, "请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。请家长配合完成亲子作业，周一带回幼儿园。天气转凉，请给孩子添衣。" },
    { "no text", "", true, false, 368.5, "" },
};

class NoticeRowHeightsTest : public NoticeFixture { };

TEST_F(NoticeRowHeightsTest, RowsKeepTheirHeightsAndPreviews)
{
    auto cell = std::make_shared<VLNoticeCell>(VLNoticeCell::kReuseIdentifier);
    auto measuring = VLNoticeCell::measuringCell();
    for (int pass = 0; pass < 2; ++pass) {
        for (const RowCase& row : kRows) {
            EXPECT_DOUBLE_EQ(measuring->caculateCellHeight(noticeRecord(row)), row.height) << row.name;
            double height = cell->caculateCellHeight(noticeRecord(row));
            const auto& shown = cell->content()->attributedText();
            std::string text = shown ? shown->string() : cell->content()->text();
            EXPECT_DOUBLE_EQ(height, row.height) << row.name;
            EXPECT_EQ(text, row.shown) << row.name;
            EXPECT_DOUBLE_EQ(cell->cellHeight(), height) << row.name;
            EXPECT_DOUBLE_EQ(cell->bottomToolView()->frame().y() + 50, height) << row.name;
            EXPECT_EQ(cell->content()->links().size(), row.links) << row.name;
        }
        for (const TaskCase& row : kTasks) {
            auto task = VLBackgroundTask::create();
            task->taskTitle = "待发通知";
            task->firstTextShowInList = row.text;
            task->firstImageUrlShowInList = row.picture ? "pictures/first.jpg" : "";
            task->isFailed = row.failed;
            task->senderId = 2002;
            EXPECT_DOUBLE_EQ(measuring->caculateCellHeight(*task), row.height) << row.name;
            double height = cell->caculateCellHeight(*task);
            const auto& shown = cell->content()->attributedText();
            std::string text = shown ? shown->string() : cell->content()->text();
            EXPECT_DOUBLE_EQ(height, row.height) << row.name;
            EXPECT_EQ(text, row.shown) << row.name;
        }
    }
}

// Rows built from pieces of HTML, emotion codes (known and unknown, one to many in a row), Latin
// words, line ends and blanks, one to ten lines long: the measuring cell answers what the shown
// cell answers for each.
TEST_F(NoticeRowHeightsTest, TheMeasuringCellAnswersTheShownCellsHeights)
{
    static const char* const pieces[] = { "<p>下周三上午去植物园春游，请带好水壶和帽子。</p>", "[微笑]", "[不存在]", "本周食谱已更新，请家长查看。",
        "<b>周五下午三点</b>开家长会", "[鼓掌][爱心][大笑]", "\n", "Please bring a hat ", "<br/>", "  ", "[可爱]作业", "www.example.com ", "，" };
    auto cell = std::make_shared<VLNoticeCell>(VLNoticeCell::kReuseIdentifier);
    auto measuring = VLNoticeCell::measuringCell();
    std::set<double> heights;
    for (int i = 0; i < 300; ++i) {
        std::string content;
        for (int p = 0, count = 1 + (i * 7) % 17; p < count; ++p)
            content += pieces[(i + p * 5 + p * p) % 13];
        Json record = { { "id", i }, { "title", "通知" }, { "content", content }, { "senderId", 2002 }, { "logoUrl", i % 3 ? "" : "pictures/notice.jpg" } };
        double height = cell->caculateCellHeight(record);
        EXPECT_DOUBLE_EQ(measuring->caculateCellHeight(record), height) << content;
        heights.insert(height);
    }
    // The rows reach previews of one, two and three lines and more, with and without a picture.
    EXPECT_GE(heights.size(), 6u);
}

}
}
