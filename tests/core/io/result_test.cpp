#include "io/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A caller tells success from refusal by ok(), and a message is built from
// the reason: a refusal whose reason was lost must still say it is one.
TEST(Result, ARefusalIsNeverOkAndAlwaysHasAReason)
{
    const Result<int> refused = Refusal("no such file");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.reason(), "no such file");
    EXPECT_EQ(refused.value_or(7), 7);

    const Result<int> unexplained = Refusal("");
    EXPECT_FALSE(unexplained.ok());
    EXPECT_EQ(unexplained.reason(), kNoReason);

    const Status unexplainedStatus = Refusal(std::string());
    EXPECT_FALSE(unexplainedStatus.ok());
    EXPECT_EQ(unexplainedStatus.reason(), kNoReason);

    const Status refusedStatus = Refusal("field too long");
    EXPECT_FALSE(refusedStatus);
    EXPECT_EQ(refusedStatus.reason(), "field too long");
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
