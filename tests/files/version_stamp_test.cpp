/*
 * Checks the time format and the identity of a version stamp, which comes from the shared
 * application data, so that data is set before the stamp is made.
 */
#include <zurtl/core/application_data.h>
#include <zurtl/core/time/calendar_time.h>
#include <zurtl/files/version_stamp.h>

#include <gtest/gtest.h>

TEST(VersionStamp, FormatsLocalTimeWithZeros) {
    const ZuTime moment(2005, 3, 7, 9, 5, 2, -1);
    EXPECT_EQ(io::VersionStamp::FormatLocalTime(moment.GetTimeT()), "2005-03-07 09:05:02");
}

TEST(VersionStamp, TakesTheApplicationsIdentity) {
    rtl::ApplicationData::GetInstance()->SetApplicationInfo("Game", "Studio", "Tools", 3, 14);
    const io::VersionStamp stamp;
    EXPECT_EQ(stamp.m_product, "Game");
    EXPECT_EQ(stamp.m_secondName, "Studio");
    EXPECT_EQ(stamp.m_thirdName, "Tools");
    EXPECT_EQ(stamp.m_firstNumber, 3u);
    EXPECT_EQ(stamp.m_secondNumber, 14u);
    // The time differs from run to run, so only the length of its format is checked.
    EXPECT_EQ(stamp.m_stamp.length(), 19u);
    EXPECT_EQ(io::VersionStamp("Editor").m_product, "Editor");
}
