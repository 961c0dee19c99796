#include "geometry/overlap.h"

namespace {

// Puts a piece of a surviving loop back into the state of a fresh piece, in
// sweep orientation, with its start event queued in the engine.
void Requeue(OLEDGE* e, OLEVENTS& queue) {
  e->flags &= uint8_t(~(OLEDGE::kReversed | OLEDGE::kVisited));
  if (e->EndKey() < e->StartKey()) e->Reverse();
  e->flags = uint8_t((e->flags & ~OLEDGE::kEndQueued) | OLEDGE::kStartQueued);
  queue.Append(e->StartKey(), e);
}

}  // namespace

void OVERLAP::MergeWith(OVERLAP& other) {
  initialStarts.Clear();
  startQueue.Clear();
  for (int32_t k = 1; k <= loopOrder.count; ++k) {
    const OLLOOP* loop = loopOrder[k];
    if (loop->flags & OLLOOP::kInterior) continue;
    OLEDGE* e = loop->first;
    do {
      OLEDGE* following = e->next;
      Requeue(e, initialStarts);
      e = following;
    } while (e != loop->first);
  }
  FreeLoops();
  loopOrder.Clear();
  for (int32_t k = 1; k <= other.loopOrder.count; ++k) {
    const OLLOOP* loop = other.loopOrder[k];
    if (loop->flags & OLLOOP::kInterior) continue;
    OLEDGE* e = loop->first;
    do {
      OLEDGE* following = e->next;
      Requeue(e, initialStarts);
      edges.Append(e);
      e = following;
    } while (e != loop->first);
  }
  other.FreeLoops();
  other.loopOrder.Clear();
  other.edges.Clear();
}

namespace {

// Runs one boolean operation; on a thrown code the result glyphs keep what
// they held and the code is returned.
template <typename Body>
int RunBoolean(OVERLAP& self, OVERLAP& other, Body body) {
  OLGLYPH::CONTOUR_RECORD* const heldUnion = self.unionResult.contours;
  OLGLYPH::CONTOUR_RECORD* const heldIntersection = self.intersectionResult.contours;
  try {
    body();
  } catch (int code) {
    self.unionResult.contours = heldUnion;
    self.intersectionResult.contours = heldIntersection;
    return code;
  }
  // Both inputs are consumed; the other engine's pieces were part of this result.
  other.ForgetInput();
  self.ForgetInput();
  return 0;
}

// Each outline cleaned of its own overlaps, with directions normalised.
void CleanBoth(OVERLAP& self, OVERLAP& other, int flags) {
  self.BuildEdges();
  other.BuildEdges();
  self.Classify(flags | OVERLAP::kNormalise);
  other.Classify(flags | OVERLAP::kNormalise);
}

}  // namespace

int OVERLAP::Combine(OVERLAP& other, int flags) {
  return RunBoolean(*this, other, [&] {
    CleanBoth(*this, other, flags);
    MergeWith(other);
    Classify(0);
    OutputLoops();
  });
}

int OVERLAP::Subtract(OVERLAP& other, int flags) {
  return RunBoolean(*this, other, [&] {
    CleanBoth(*this, other, flags);
    // The other outline counts -1 where it is filled.
    for (int32_t k = 1; k <= other.loopOrder.count; ++k) other.loopOrder[k]->Reverse();
    MergeWith(other);
    Classify(0);
    for (int32_t k = 1; k <= loopOrder.count; ++k) {
      OLLOOP* loop = loopOrder[k];
      if (loop->winding <= 0 && (!loop->parent || loop->parent->winding <= 0)) loop->flags |= OLLOOP::kInterior;
    }
    OutputLoops();
  });
}
