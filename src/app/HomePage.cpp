/*
 * Decides, about one call in a hundred, whether to open the home page: a draw in [0, 1) becomes a
 * ticket from 1 to 100, and only ticket 7 hands the address to the launcher. drawFromClock seeds a
 * fresh generator with the local second of the day, so every call within one second gives the same
 * draw.
 */
#include "app/HomePage.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace folioset::app {

int homePageTicket(double draw) {
    // Example: draws from 0.06 up to just under 0.07 give floor(6.x) + 1 = 7, the one ticket that
    // opens the page.
    const int ticket = static_cast<int>(std::floor(draw * 100.0)) + 1;
    // A draw outside [0, 1) from a foreign source must still give a ticket of 1 to 100.
    if (ticket < 1) {
        return 1;
    }
    return ticket > 100 ? 100 : ticket;
}

void OpenHomePageAtRandom(const UniformDraw& draw, const BrowserLauncher& launch) {
    if (homePageTicket(draw()) == 7) {
        launch(kHomePageAddress);
    }
}

std::uint32_t secondsSinceMidnight() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        // Without a local time the count falls back to the epoch seconds modulo one day.
        return static_cast<std::uint32_t>(now % 86400);
    }
    return static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) %
           86400U;
}

double SeededDraw::operator()() {
    // high keeps 27 of the engine's 32 bits and low keeps 26, so high times 2^26 plus low fills
    // exactly 53 bits.
    const auto high = static_cast<std::uint32_t>(engine_() >> 5U);
    const auto low = static_cast<std::uint32_t>(engine_() >> 6U);
    return (static_cast<double>(high) * 67108864.0 + static_cast<double>(low)) / 9007199254740992.0;
}

double drawFromClock() {
    SeededDraw draw(secondsSinceMidnight());
    return draw();
}

} // namespace folioset::app
