/*
 * Checks the words shown for a parent's relation to a child, and the shape of the tables that
 * `PlistInfoManager` hands out. The relation tests feed codes straight to the lookup, then go
 * through a fake signed-in user, whose reader is shared state and has to be cleared at the end.
 * The table tests take shared pointers to parsed JSON, assert the pointer and the type first, and
 * then walk the entries, so a bad edit to the bundled data shows up with the key or index that
 * caused it.
 */
#include "widgets/PlistInfoManager.h"
#include "widgets/text/GetRelationString.h"

#include "core/stores/SignedInUser.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Regex.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>

using namespace vorlo;

TEST(GetRelationString, WordsAndLabels)
{
    // The code is a `Json` value so that numbers, text and null can all go through the same calls.
    struct Case { Json code; const char* word; const char* label; };
    const Case cases[] = {
        { 1, "妈妈", "小明的妈妈" }, { 2, "爸爸", "小明的爸爸" }, { 3, "爷爷", "小明的爷爷" },
        { 4, "奶奶", "小明的奶奶" }, { 5, "外公", "小明的外公" }, { 6, "外婆", "小明的外婆" },
        { 0, "其他亲人", "小明的家长" }, { 7, "其他亲人", "小明的家长" }, { -1, "其他亲人", "小明的家长" },
        { "2", "爸爸", "小明的爸爸" }, { 5.0, "外公", "小明的外公" }, { Json(), "其他亲人", "小明的家长" },
        { "abc", "其他亲人", "小明的家长" },
    };
    // Text "2" and the fraction 5.0 count as codes 2 and 5. Anything outside 1 to 6, null and
    // "abc" fall back, and the two calls fall back differently: the bare word is 其他亲人, but the
    // label ends in 家长.
    for (const Case& c : cases) {
        EXPECT_EQ(GetRelationString::getRelation(c.code), c.word) << c.code.dump();
        EXPECT_EQ(GetRelationString::getDynamicMsgRelation("小明", c.code), c.label) << c.code.dump();
    }
}

TEST(GetRelationString, SignedInParentsLabel)
{
    // The reader stays installed until it is replaced, so each half of the test sets its own user.
    SignedInUser::setReader([] {
        SignedInUserFields user;
        user.relation = 1;
        return user;
    });
    EXPECT_EQ(GetRelationString::getRelationString(), "的妈妈"); // no child's name yet
    SignedInUser::setReader([] {
        SignedInUserFields user;
        user.babyName = "朵朵";
        return user;
    });
    EXPECT_EQ(GetRelationString::getRelationString(), "朵朵的家长"); // no relation
    // Without this, later tests in the same process would still read the fake user.
    SignedInUser::setReader(nullptr);
}

TEST(PlistInfoManager, PermissionTableHoldsCodesOrNone)
{
    std::shared_ptr<const Json> permissions = PlistInfoManager::permissionDictionary();
    ASSERT_TRUE(permissions);
    ASSERT_TRUE(permissions->is_object());
    EXPECT_EQ(PlistInfoManager::permissionDictionary(), permissions); // read once, shared
    auto code = Regex::make("^[a-zA-Z]+:[a-zA-Z]+:[a-zA-Z]+$");
    auto digits = Regex::make("^[0-9]+$");
    for (const auto& [id, entry] : permissions->items()) {
        EXPECT_TRUE(digits->matches(id)) << id;
        ASSERT_TRUE(entry.is_string()) << id;
        std::string text = entry.get<std::string>();
        // A value is either the word 无 or three runs of letters joined by colons, such as
        // album:info:upload.
        EXPECT_TRUE(text == "无" || code->matches(text)) << id << " " << text;
    }
    EXPECT_EQ(json::member(*permissions, "17"), "无");
    EXPECT_EQ(json::member(*permissions, "14"), "album:info:upload");
}

TEST(PlistInfoManager, EmotionsFillWholeKeyboardPages)
{
    std::shared_ptr<const Json> codes = PlistInfoManager::emojiDictionary();
    std::shared_ptr<const Json> cells = PlistInfoManager::emotionArr();
    ASSERT_TRUE(codes && codes->is_object());
    ASSERT_TRUE(cells && cells->is_array());
    EXPECT_EQ(codes->size(), 40u);
    // Rounds up to pages of 21 cells: (40 + 20) / 21 is 2.
    std::size_t pages = (codes->size() + 20) / 21;
    EXPECT_EQ(pages, 2u);

    // Every code is a bracketed short name that the emoji label recognises, and every cell of the
    // keyboard names a listed code with its picture, or the delete key at the end of a page.
    auto emotion = Regex::make(R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])");
    for (const auto& [name, picture] : codes->items()) {
        EXPECT_TRUE(emotion->matches(name)) << name;
        EXPECT_TRUE(picture.is_string()) << name;
    }
    std::set<std::string> placed;
    for (std::size_t i = 0; i < cells->size(); ++i) {
        const Json& cell = (*cells)[i];
        std::string name = json::description(cell, "name");
        if (name == "[删除]") {
            // A delete key may stand only in the last cell of a page, at index 20 or 41.
            EXPECT_EQ(i % 21, 20u) << i;
            continue;
        }
        // This has to stop the test, because the lookup below uses `[]` on a const object, which
        // is undefined for a missing key.
        ASSERT_TRUE(codes->contains(name)) << name;
        EXPECT_EQ((*codes)[name], json::member(cell, "emotion")) << name;
        placed.insert(name);
    }
    // The set drops repeats and holds only listed codes, so equal sizes mean that every code has a
    // place on the keyboard.
    EXPECT_EQ(placed.size(), codes->size());
    EXPECT_LE(cells->size(), pages * 21);
}

TEST(PlistInfoManager, ProductsAndMenuTitles)
{
    std::shared_ptr<const Json> products = PlistInfoManager::products();
    ASSERT_TRUE(products && products->is_array());
    std::set<long long> ids;
    for (const Json& product : *products) {
        ids.insert(json::integerValue(product, "id"));
        EXPECT_FALSE(json::description(product, "name").empty());
        EXPECT_TRUE(json::member(product, "pic").is_string());
    }
    // The set makes the order of the products irrelevant, but a new product id has to be added
    // here.
    EXPECT_EQ(ids, (std::set<long long> { 1, 6 }));
    std::shared_ptr<const Json> titles = PlistInfoManager::menuTitles();
    ASSERT_TRUE(titles);
    EXPECT_TRUE(titles->is_array());
}

TEST(PlistInfoManager, ScoreRulesHaveThreeSectionsOfTextRules)
{
    for (const auto& rules : { PlistInfoManager::scoreRule(), PlistInfoManager::teacherScoreRule() }) {
        ASSERT_TRUE(rules && rules->is_array());
        ASSERT_EQ(rules->size(), 3u);
        for (const Json& section : *rules) {
            ASSERT_TRUE(section.is_array());
            EXPECT_FALSE(section.empty());
            for (const Json& rule : section) {
                // Scores and limits have to be text as well; a bare number in the data fails here.
                for (const char* key : { "name", "score", "limit" })
                    EXPECT_TRUE(json::member(rule, key).is_string()) << key;
            }
        }
    }
    // The pointers are dereferenced to compare contents, since two separate copies of one table
    // would also have different addresses.
    EXPECT_NE(*PlistInfoManager::scoreRule(), *PlistInfoManager::teacherScoreRule());
}
