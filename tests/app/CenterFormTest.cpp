#include "app/CenterForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folioset::app {
namespace {

// A window of given sizes that records what is written to it, in order.
class RecordingForm : public PlaceableForm {
  public:
    RecordingForm(float screenWidth, float screenHeight, float width, float height)
        : screenWidth_(screenWidth), screenHeight_(screenHeight), width_(width), height_(height) {}

    float screenWidth() const override { return screenWidth_; }
    float screenHeight() const override { return screenHeight_; }
    float Width() const override { return width_; }
    float Height() const override { return height_; }
    void setLeft(float left) override { writes.push_back({"Left", left}); }
    void setTop(float top) override { writes.push_back({"Top", top}); }

    struct Write {
        std::string what;
        float value;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;

  private:
    float screenWidth_;
    float screenHeight_;
    float width_;
    float height_;
};

struct Case {
    const char* name;
    float screenWidth, screenHeight, width, height;
    float left, top;
};

class CenterFormTest : public ::testing::TestWithParam<Case> {};

TEST_P(CenterFormTest, WritesLeftThenTopUnrounded) {
    const Case& c = GetParam();
    RecordingForm form(c.screenWidth, c.screenHeight, c.width, c.height);
    CenterForm(form);
    const std::vector<RecordingForm::Write> expected = {{"Left", c.left}, {"Top", c.top}};
    EXPECT_EQ(form.writes, expected);
}

std::string caseName(const ::testing::TestParamInfo<Case>& row) {
    return row.param.name;
}

const Case kCases[] = {
    // 1280 x 1024 pixels at 15 twips a pixel, the window with a frame around its client area.
    {"OddDifferencesKeepTheirHalf", 19200, 15360, 6735, 8565, 6232.5F, 3397.5F},
    {"SameSizeAsScreen", 12000, 9000, 12000, 9000, 0.0F, 0.0F},
    {"WiderAndTallerThanScreen", 6000, 4500, 6735, 8565, -367.5F, -2032.5F},
    {"TallerOnly", 19200, 4500, 6735, 8565, 6232.5F, -2032.5F},
    // The difference 16777217 has no single-precision value and rounds to 16777216; in double
    // precision Left would be 8388608.5.
    {"SinglePrecision", 16777218.0F, 4, 1, 2, 8388608.0F, 1.0F},
};

INSTANTIATE_TEST_SUITE_P(Screens, CenterFormTest, ::testing::ValuesIn(kCases), caseName);

} // namespace
} // namespace folioset::app
