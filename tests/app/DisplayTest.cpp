/*
 * Checks that `missingDisplayMessage` refuses to start only when neither `QT_QPA_PLATFORM`,
 * `DISPLAY` nor `WAYLAND_DISPLAY` offers a display. When it refuses, its text must suggest running
 * the given program path under `xvfb-run -a`. `DisplayEnvironment` sets the three variables for
 * one row and restores them when the test ends.
 */
#include "app/Display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace folioset::app {
namespace {

struct Case {
    const char* name;
    const char* platform;
    const char* display;
    const char* wayland;
    bool refused;
};

// Sets or clears the three variables for one case and puts them back afterwards.
class DisplayEnvironment {
  public:
    explicit DisplayEnvironment(const Case& c) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // An unset variable is saved as `nullopt`, so the destructor unsets it again instead
            // of leaving it set to an empty value.
            saved_[index(name)] =
                value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
        set("QT_QPA_PLATFORM", c.platform);
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.wayland);
    }
    // Copying is deleted, so only one object restores the saved values, once.
    DisplayEnvironment(const DisplayEnvironment&) = delete;
    DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;
    ~DisplayEnvironment() {
        for (const char* name : kNames) {
            const auto& value = saved_[index(name)];
            set(name, value ? value->c_str() : nullptr);
        }
    }

  private:
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    // Linear lookup over the three names; a name not in `kNames` falls back to slot 0.
    static std::size_t index(const char* name) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (std::string(kNames[i]) == name) {
                return i;
            }
        }
        return 0;
    }
    // A null value means "unset"; `setenv` is called with 1 so that an existing value is
    // overwritten.
    static void set(const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> saved_[3];
};

class DisplayTest : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayTest, RefusesOnlyWithoutAnyDisplay) {
    const DisplayEnvironment environment(GetParam());
    const auto message = missingDisplayMessage("/opt/folioset/bin/folioset");
    ASSERT_EQ(message.has_value(), GetParam().refused);
    if (message) {
        EXPECT_NE(message->find("xvfb-run -a /opt/folioset/bin/folioset"), std::string::npos)
            << *message;
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& row) {
    return row.param.name;
}

// EmptyDisplay shows that a `DISPLAY` set to an empty string is refused just like an unset one.
// PlatformChosen shows that `QT_QPA_PLATFORM` alone is enough to start.
const Case kCases[] = {
    {"NoDisplayAtAll", nullptr, nullptr, nullptr, true},
    {"EmptyDisplay", nullptr, "", nullptr, true},
    {"X11", nullptr, ":0", nullptr, false},
    {"Wayland", nullptr, nullptr, "wayland-0", false},
    {"PlatformChosen", "offscreen", nullptr, nullptr, false},
};

INSTANTIATE_TEST_SUITE_P(Environments, DisplayTest, ::testing::ValuesIn(kCases), caseName);

} // namespace
} // namespace folioset::app
