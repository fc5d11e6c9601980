// The picture control: the shapes it is given are painted where they say, in their colour,
// scaled from the size they were drawn for to the control's; the ground stays white.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/picture.h"
#include "platform/widgets.h"
#include "tests/support/app_fixture.h"

namespace {

using Shape = platform::PictureShape;

constexpr const char *kRed = "#c62828";
constexpr const char *kBlue = "#1565c0";

// A red bar from (20, 20) to (60, 80) and a blue line of width 3 down x = 100 (in units of
// a 200 x 100 picture), and a blue dot at (160, 20).
platform::Picture barLineAndDot() {
    platform::Picture picture{200, 100, {}, "test picture"};
    picture.shapes.push_back({Shape::Kind::Bar, {{20, 20}, {60, 80}}, kRed, 0, {}, {}});
    picture.shapes.push_back({Shape::Kind::Line, {{100, 10}, {100, 90}}, kBlue, 3, {}, {}});
    picture.shapes.push_back({Shape::Kind::Line, {{160, 20}}, kBlue, 2, {}, {}});
    return picture;
}

struct PixelCase {
    const char *what;
    double x, y;         // in the picture's units
    const char *colour;  // nullptr: the white ground
};

// clang-format off
constexpr PixelCase kPixels[] = {
    {"inside the bar",           40, 50, kRed},
    {"on the line",             100, 50, kBlue},
    {"on the dot",              160, 20, kBlue},
    {"left of the bar",          10, 50, nullptr},
    {"between bar and line",     80, 50, nullptr},
    {"right of the line",       130, 50, nullptr},
    {"below the bar",            40, 90, nullptr},
};
// clang-format on

class PictureControl : public support::AppFixture, public ::testing::WithParamInterface<QSize> {};
class Picture : public support::AppFixture {};

TEST_P(PictureControl, PaintsItsShapesScaledToItsSizeOnWhite) {
    const QSize size = GetParam();
    platform::PictureView view;
    view.resize(size);
    view.setPicture(barLineAndDot());
    const QImage image = view.grab().toImage();
    ASSERT_EQ(image.size(), size);
    const double sx = size.width() / 200.0, sy = size.height() / 100.0;
    for (const PixelCase &c : kPixels) {
        const QColor pixel = image.pixelColor(static_cast<int>(c.x * sx), static_cast<int>(c.y * sy));
        EXPECT_EQ(pixel.name().toStdString(), c.colour ? c.colour : "#ffffff")
            << c.what << " at " << size.width() << "x" << size.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureControl,
                         ::testing::Values(QSize(200, 100), QSize(400, 200), QSize(300, 150)));

TEST_F(Picture, PictureControlTellsANewSizeAndNotTheSizeItWasDrawnFor) {
    platform::PictureView view;
    std::vector<QSize> told;
    QObject::connect(&view, &platform::PictureView::resized, &view,
                     [&told](int w, int h) { told.emplace_back(w, h); });
    view.setPicture(barLineAndDot());
    view.resize(300, 120);
    view.show();
    settle(20);
    view.resize(200, 100);  // the picture's own size: nothing to draw again
    settle(20);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], QSize(300, 120));
}

TEST_F(Picture, PictureWithoutShapesIsAllWhiteInsideItsFrame) {
    platform::PictureView view;
    view.resize(120, 60);
    view.setPicture({120, 60, {}, {}});
    const QImage image = view.grab().toImage();
    for (int y = 2; y < 58; y += 7)
        for (int x = 2; x < 118; x += 7)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

}  // namespace
