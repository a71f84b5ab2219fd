#include <zurtl/core/text/partial_match.h>

#include <gtest/gtest.h>

#include <string>

TEST(PartialMatch, NarrowsToTheCommonBeginningInTheFirstCase) {
    ZuPartialMatch match("rtl_", false);
    EXPECT_STREQ(match.GetMatched(), "rtl_");
    EXPECT_FALSE(match.Try("rtl_flushcaches"));
    EXPECT_STREQ(match.GetMatched(), "rtl_flushcaches");
    match.Try("RTL_LISTNAMEDRESOURCES");
    EXPECT_EQ(match.NumMatches(), 2u);
    EXPECT_STREQ(match.GetMatched(), "rtl_");

    match.Init("Con", false);
    match.Try("con_logged");
    match.Try("CON_LOGTODEBUGGER");
    match.Try("cmdlist"); // no match
    match.Try("co");      // shorter than the prefix: no match
    EXPECT_EQ(match.NumMatches(), 2u);
    EXPECT_STREQ(match.GetMatched(), "con_log");
}

TEST(PartialMatch, ListingFlagIsReturnedForMatchesOnly) {
    ZuPartialMatch listing("a", true);
    EXPECT_TRUE(listing.Try("alpha"));
    EXPECT_FALSE(listing.Try("beta"));
    EXPECT_TRUE(listing.Try("ALPS"));
    EXPECT_STREQ(listing.GetMatched(), "alp");
}

TEST(PartialMatch, EmptyPrefixOrCandidateMatchesNothing) {
    ZuPartialMatch none;
    EXPECT_FALSE(none.Try("anything"));
    EXPECT_EQ(none.NumMatches(), 0u);
    ZuPartialMatch some("x", true);
    EXPECT_FALSE(some.Try(""));
    EXPECT_EQ(some.NumMatches(), 0u);
}

TEST(PartialMatch, KeepsAtMost255Characters) {
    const std::string longName = "p" + std::string(400, 'q');
    ZuPartialMatch match("p", false);
    match.Try(longName.c_str());
    EXPECT_EQ(std::string(match.GetMatched()), longName.substr(0, 255));
    const ZuPartialMatch copy = match;
    EXPECT_EQ(copy.NumMatches(), 1u);
    EXPECT_EQ(std::string(copy.GetMatched()).size(), 255u);
}
