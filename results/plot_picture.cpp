/*
 * Copies a results figure into the platform's picture type, shape by shape and in the same order,
 * so what was painted on top stays on top.
 */
#include "results/plot_picture.h"

namespace results {

namespace {

// Polyline leaves the switch for the return below, which also gives a line for a value outside the
// enum.
platform::PictureShape::Kind kindOf(Shape::Kind kind) {
    switch (kind) {
        case Shape::Kind::Bar: return platform::PictureShape::Kind::Bar;
        case Shape::Kind::Text: return platform::PictureShape::Kind::Text;
        case Shape::Kind::Polyline: break;
    }
    return platform::PictureShape::Kind::Line;
}

platform::PictureShape::Anchor anchorOf(Shape::Anchor anchor) {
    switch (anchor) {
        case Shape::Anchor::Middle: return platform::PictureShape::Anchor::Middle;
        case Shape::Anchor::End: return platform::PictureShape::Anchor::End;
        case Shape::Anchor::Start: break;
    }
    return platform::PictureShape::Anchor::Start;
}

}  // namespace

// Points, colours and sizes pass unchanged, since both types use the same units.
platform::Picture pictureOf(const Figure &figure) {
    platform::Picture picture{figure.width, figure.height, {}, figure.title};
    picture.shapes.reserve(figure.shapes.size());
    for (const Shape &s : figure.shapes)
        picture.shapes.push_back(
            {kindOf(s.kind), s.points, s.color, s.width, s.text, anchorOf(s.anchor)});
    return picture;
}

}  // namespace results
