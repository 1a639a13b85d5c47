// The search for the neighbour that pushes an actor aside. The flock answers
// it and sets Instance; without one nobody is pushed.
#pragma once

#include "herding/ObjectType.h"

namespace pasture {

class ObjectController;

class NeighbourQuery {
 public:
  virtual ~NeighbourQuery() = default;

  /// The nearest other actor that may push `_objectController` (an actor of
  /// `_objectType`), closer than `_farlimit` in a straight line, or null. The
  /// result is only good for the current frame.
  virtual ObjectController* GetNearestObject(ObjectController& _objectController, float _farlimit,
                                             ObjectType _objectType) = 0;

  static inline NeighbourQuery* Instance = nullptr;
};

}  // namespace pasture
