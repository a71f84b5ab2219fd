#pragma once

/// Where an object lies against a plane, or against a volume bounded by planes.
namespace mt {

enum class_t_enum {
    /// In front of a plane; inside a volume.
    kFront = 0,
    kInside = 0,
    /// Behind a plane; outside a volume.
    kBack = 1,
    kOutside = 1,
    /// In the plane.
    kOnPlane = 2,
    /// On both sides.
    kSpanning = 3,
    kCrossing = 3,
};

} // namespace mt
