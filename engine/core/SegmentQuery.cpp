/*
 * Keeps the one registered cast in a function-local static, so it is constructed before even a
 * registration made during static initialisation.
 */
#include "engine/core/SegmentQuery.h"

namespace Engine {

namespace {
SegmentQuery::Cast& Slot() {
    static SegmentQuery::Cast cast;
    return cast;
}
}  // namespace

bool SegmentQuery::Register(Cast cast) {
    Slot() = std::move(cast);
    return true;
}

const SegmentQuery::Cast& SegmentQuery::Registered() { return Slot(); }

}  // namespace Engine
