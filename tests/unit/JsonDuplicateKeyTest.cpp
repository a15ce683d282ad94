// Duplicate keys in a JSON text: found in any object however deep, compared as decoded text,
// and told apart from equal keys of different objects and from strings that are values.
#include "fleet/JsonDuplicateKey.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

TEST(JsonDuplicateKeyTest, FindsTheFirstKeyRepeatedInOneObject)
{
    const struct {
        const char* json;
        const char* key;  // nullptr: none
        const char* path; // where the object holding it is
    } cases[] = {
        {R"({"a": 1, "b": 2})", nullptr, ""},
        {R"({"a": 1, "a": 2})", "a", ""},
        {R"({"a": 1, "\u0061": 2})", "a", ""},
        {R"({"k\"": 1, "k": 2})", nullptr, ""},
        {R"({"a": {"a": 1}, "b": [{"a": 1}, {"a": 2}]})", nullptr, ""},
        {R"({"x": "a", "a": "x:", "y": ["a", "a"]})", nullptr, ""},
        {R"({"devices": [{"n": 1}, {"n": 1, "o": [{}, {"v": "1", "v" : "2"}]}]})", "v", "devices[1].o[1]"},
        {R"([[], {"d": {"e": 1, "e": 2}}])", "e", "[1].d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ASSERT_FALSE(QJsonDocument::fromJson(c.json).isNull()) << "the case must be JSON";
        const std::optional<JsonDuplicateKey::Found> found = JsonDuplicateKey::Find(c.json);
        if (!c.key) {
            EXPECT_FALSE(found) << qPrintable(found->key);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->key, QString::fromUtf8(c.key));
        EXPECT_EQ(found->PathText(), QString::fromUtf8(c.path));
    }
}

} // namespace
