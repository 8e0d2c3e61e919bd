#include "io/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A caller tells success from refusal by ok(), and a message is built from
// the refusal, said in the language asked with where it was first.
TEST(Result, ARefusalIsNeverOkAndSaysWhereAndWhatInEitherLanguage)
{
    const Result<int> refused = Refusal(Refused::NoSuchFile);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.reason(), "no such file");
    EXPECT_EQ(refused.refusal().text(Language::Japanese), "ファイルがありません");
    EXPECT_EQ(refused.value_or(7), 7);

    const Status placed = Refusal(Refused::NotADecimal)
                              .placed(Refused::AtSegmentField, {"2", "3"})
                              .placed(Refused::AtLine, {"7"});
    EXPECT_FALSE(placed);
    EXPECT_EQ(placed.refusal().kind(), Refused::NotADecimal);
    EXPECT_EQ(placed.reason(), "line 7: segment 2, field 3: not a number");
    EXPECT_EQ(placed.refusal().text(Language::English), placed.reason());
    EXPECT_EQ(placed.refusal().text(Language::Japanese), "7 行目：セグメント 2 の欄 3：数ではありません");

    // The system's words follow a kind that takes them, in the language asked.
    const Status system = Refusal(Refused::CannotReadFileBecause, {}, std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(system.reason(), "cannot read the file: " + std::make_error_code(std::errc::no_space_on_device).message());
    EXPECT_EQ(system.refusal().text(Language::Japanese), "ファイルを読めません：ディスクに空きがありません");
}

TEST(Result, AValueIsOkWithNoReasonEvenWhenItIsText)
{
    const Result<int> zero = 0;
    ASSERT_TRUE(zero.ok());
    EXPECT_EQ(*zero, 0);
    EXPECT_EQ(zero.value_or(7), 0);
    EXPECT_TRUE(zero.reason().empty());

    // An empty text read is a value, not a refusal.
    const Result<std::string> empty = std::string();
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());

    const Status done;
    EXPECT_TRUE(done.ok());
    EXPECT_TRUE(done.reason().empty());

    // A value that only moves is handed out whole.
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    const std::unique_ptr<int> taken = std::move(owned).value();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, 3);
}

} // namespace
