#include "core/network/ResponseEnvelope.h"
#include "core/requests/HeartBeatService.h"

#include <gtest/gtest.h>

namespace vorlo {

// The one rule of success: only a "result" that is the number 0. A server error with a JSON body
// and no "result" is no success, nor is a text, a null or anything that is not an object.
TEST(ResponseEnvelopeTest, OnlyANumberZeroResultIsSuccess)
{
    struct Case {
        const char* name;
        Json answer;
        bool success;
    };
    const Case cases[] = {
        { "zero", { { "result", 0 } }, true },
        { "zero with payload", { { "result", 0 }, { "resultInfo", Json::array() } }, true },
        { "zero as a decimal", { { "result", 0.0 } }, true },
        { "failure", { { "result", 1 } }, false },
        { "signed in elsewhere", { { "result", 5 } }, false },
        { "negative", { { "result", -1 } }, false },
        { "missing", { { "failInfo", "服务器错误" } }, false },
        { "server error body", { { "error", "Internal Server Error" }, { "status", 500 } }, false },
        { "empty object", Json::object(), false },
        { "null", { { "result", nullptr } }, false },
        { "text zero", { { "result", "0" } }, false },
        { "text", { { "result", "ok" } }, false },
        { "boolean", { { "result", false } }, false },
        { "array", { { "result", Json::array({ 0 }) } }, false },
        { "not an object", Json::array({ 0 }), false },
        { "a bare zero", 0, false },
        { "nothing", Json(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResponseEnvelope::hasSuccessResult(c.answer), c.success);
        EXPECT_EQ(ResponseEnvelope(c.answer).isSuccess(), c.success);
    }
}

// The heartbeats' "resultInfo" 0 (signed in elsewhere, time over) counts only on a success that says
// it; a missing "resultInfo" or "result" says nothing.
TEST(ResponseEnvelopeTest, ASuccessInfoNeedsTheSuccessAndTheInfo)
{
    struct Case {
        const char* name;
        Json answer;
        bool saysZero;
    };
    const Case cases[] = {
        { "zero", { { "result", 0 }, { "resultInfo", 0 } }, true },
        { "zero text", { { "result", 0 }, { "resultInfo", "0" } }, true },
        { "one", { { "result", 0 }, { "resultInfo", 1 } }, false },
        { "no resultInfo", { { "result", 0 } }, false },
        { "null resultInfo", { { "result", 0 }, { "resultInfo", nullptr } }, false },
        { "other text", { { "result", 0 }, { "resultInfo", "abc" } }, false },
        { "no result", { { "resultInfo", 0 } }, false },
        { "server error body", { { "error", "Internal Server Error" } }, false },
        { "failure", { { "result", 1 }, { "resultInfo", 0 } }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResponseEnvelope::hasSuccessInfo(c.answer, 0), c.saysZero);
        EXPECT_EQ(HeartBeatService::isDuplicateLogin(c.answer), c.saysZero);
    }
}

// A refusal shows its own message only when there is one to read; else the screen's failure text.
TEST(ResponseEnvelope, ARefusalWithoutAMessageShowsTheScreensOwnText)
{
    const std::string screen = "数据获取失败，请检查网络连接！";
    const struct {
        Json answer;
        std::string shown;
    } cases[] = {
        { { { "result", 1 }, { "failInfo", "班级已解散" } }, "班级已解散" },
        { { { "result", 1 } }, screen },
        { { { "result", 1 }, { "failInfo", "" } }, screen },
        { { { "result", 1 }, { "failInfo", "  \n" } }, screen },
        { { { "result", 1 }, { "failInfo", "(null)" } }, screen },
        { { { "result", 1 }, { "failInfo", nullptr } }, screen },
        { { { "result", 1 }, { "failInfo", 12 } }, screen },
        { { { "result", 1 }, { "failInfo", Json::array({ "x" }) } }, screen },
        { Json::array({ 1 }), screen },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResponseEnvelope::refusalText(c.answer, screen), c.shown) << c.answer.dump();
}

}
