#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace folioset::app {

inline constexpr const char* kHomePageAddress = "https://folioset.org/";

// A uniform draw in [0, 1).
using UniformDraw = std::function<double()>;

// Opens an address in the default web browser and returns without waiting for it.
using BrowserLauncher = std::function<void(const std::string& address)>;

// The whole number from 1 to 100 that a draw in [0, 1) stands for.
int homePageTicket(double draw);

// On about one call in a hundred (ticket 7) hands the home page to `launch`.
void OpenHomePageAtRandom(const UniformDraw& draw, const BrowserLauncher& launch);

// Seconds elapsed since the last local midnight, 0 to 86399.
std::uint32_t secondsSinceMidnight();

// A uniform generator seeded from a number, so that each second of the day gives its own draw.
class SeededDraw {
  public:
    explicit SeededDraw(std::uint32_t seed) : engine_(seed) {}
    // Always below 1: 53 random bits over 2^53.
    double operator()();

  private:
    std::mt19937 engine_;
};

// A draw from a generator seeded anew from the clock at each call.
double drawFromClock();

} // namespace folioset::app
