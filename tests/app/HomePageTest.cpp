/*
 * Tests the home page lottery. homePageTicket turns a draw into a ticket from 1 to 100 as
 * floor(100·draw)+1, limited to that range. OpenHomePageAtRandom takes one draw and opens
 * kHomePageAddress only on ticket 7. SeededDraw, seeded with each second of a day, gives values in
 * [0, 1) spread over every ticket.
 */
#include "app/HomePage.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace folioset::app {
namespace {

struct Draw {
    double value;
    int ticket;
};

class HomePageTicketTest : public ::testing::TestWithParam<Draw> {};

TEST_P(HomePageTicketTest, IsFloorOfAHundredfoldPlusOne) {
    EXPECT_EQ(homePageTicket(GetParam().value), GetParam().ticket);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, HomePageTicketTest,
    ::testing::Values(Draw{0.0, 1}, Draw{0.0099999, 1}, Draw{0.06, 7}, Draw{0.0699999, 7},
                      Draw{0.07, 8}, Draw{0.5, 51}, Draw{0.9999999999, 100},
                      // Out of range draws of a foreign source still give
                      // a ticket from 1 to 100.
                      Draw{1.0, 100}, Draw{-0.5, 1}),
    folioset::testing::rowNameBy([](const Draw& d) { return std::to_string(d.value); }));

TEST(OpenHomePageAtRandom, TicketSevenOpensTheHomePage) {
    std::vector<std::string> opened;
    OpenHomePageAtRandom([] { return 0.065; },
                         [&](const std::string& address) { opened.push_back(address); });
    EXPECT_EQ(opened, std::vector<std::string>{kHomePageAddress});
}

TEST(OpenHomePageAtRandom, EveryOtherTicketOpensNothing) {
    for (int ticket = 1; ticket <= 100; ++ticket) {
        if (ticket == 7) {
            continue;
        }
        // Uses the middle of each ticket's interval to keep clear of rounding at the edges, e.g.
        // ticket 8 gives 0.075, then floor(7.5)+1 = 8.
        const double draw = (ticket - 1 + 0.5) / 100.0;
        int opened = 0;
        OpenHomePageAtRandom([draw] { return draw; }, [&](const std::string&) { ++opened; });
        EXPECT_EQ(opened, 0) << "ticket " << ticket;
    }
}

TEST(OpenHomePageAtRandom, DrawsOncePerCall) {
    int draws = 0;
    OpenHomePageAtRandom(
        [&] {
            ++draws;
            return 0.5;
        },
        [](const std::string&) {});
    EXPECT_EQ(draws, 1);
}

// Seeded from each second of a day, the draws open the page on about one start in a hundred.
TEST(SeededDraw, EverySecondOfTheDayGivesAboutOneStartInAHundred) {
    constexpr std::uint32_t kSecondsPerDay = 86400;
    int sevens = 0;
    // 101 slots let tickets 1 to 100 index directly; slot 0 stays unused.
    std::vector<int> perTicket(101, 0);
    for (std::uint32_t second = 0; second < kSecondsPerDay; ++second) {
        SeededDraw draw(second);
        const double value = draw();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        const int ticket = homePageTicket(value);
        ++perTicket[static_cast<std::size_t>(ticket)];
        sevens += ticket == 7 ? 1 : 0;
    }
    // 864 expected, standard deviation about 29.
    EXPECT_GT(sevens, 864 - 6 * 29);
    EXPECT_LT(sevens, 864 + 6 * 29);
    for (int ticket = 1; ticket <= 100; ++ticket) {
        // Each ticket expects about 864 hits, so fewer than 600 means the draws are clustered.
        EXPECT_GT(perTicket[static_cast<std::size_t>(ticket)], 600) << "ticket " << ticket;
    }
}

} // namespace
} // namespace folioset::app
