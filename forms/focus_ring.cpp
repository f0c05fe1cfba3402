/*
 * Keeps the focus ring's entries sorted by the top edge of their areas, finds the next available
 * entry for keyboard moves, and answers the names and verbs that assistive clients ask for. Adding
 * an entry re-sorts the whole list and carries the focused index over to that entry's new
 * position.
 */
#include "forms/focus_ring.h"

#include <algorithm>

#include "forms/controls.h"

namespace qor::forms {

namespace {

TRect Union(const TRect& a, const TRect& b) {
  // Empty rectangles are ignored, so an area starts from the first control that has one.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

}  // namespace

void TFocusRing::Add(TFocusEntry entry) {
  if (entry.Controls.empty()) return;
  // Null controls are dropped, and an entry left empty is not added, so front() is never called on
  // an empty entry.
  std::erase(entry.Controls, nullptr);
  if (entry.Controls.empty()) return;
  FEntries.push_back(std::move(entry));
  // The focused index follows its entry.
  const TFocusEntry* focused = FFocused == kNone ? nullptr : &FEntries[static_cast<std::size_t>(FFocused)];
  std::vector<int> order(FEntries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // A stable sort keeps insertion order for equal tops; for example, tops 50, 10, 50 sort to 10,
  // 50, 50, with the two 50s in the order they were added.
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return Area(a).Top < Area(b).Top; });
  std::vector<TFocusEntry> sorted;
  sorted.reserve(FEntries.size());
  int newFocused = kNone;
  for (int i : order) {
    // The address is compared before the entry is moved out, while it still lives in the old
    // vector.
    if (focused == &FEntries[static_cast<std::size_t>(i)]) newFocused = static_cast<int>(sorted.size());
    sorted.push_back(std::move(FEntries[static_cast<std::size_t>(i)]));
  }
  FEntries = std::move(sorted);
  FFocused = newFocused;
}

bool TFocusRing::Available(int index) const {
  if (index < 0 || index >= Count()) return false;
  // Only the action control decides availability; the other controls in the entry do not count.
  const TControl& action = *Entry(index).Controls.front();
  return action.Visible() && action.Enabled();
}

TRect TFocusRing::Area(int index) const {
  TRect area;
  for (const TControl* c : Entry(index).Controls) area = Union(area, c->BoundsRect());
  return area;
}

rtl::String TFocusRing::Name(int index) const {
  const TFocusEntry& entry = Entry(index);
  if (!entry.Name.empty()) return entry.Name;
  for (const TControl* c : entry.Controls)
    if (const auto* label = dynamic_cast<const TLabel*>(c)) return label->Caption();
  return rtl::String();
}

rtl::String TFocusRing::DefaultAction(int index) const {
  switch (Entry(index).Role) {
    case TAccessibleRole::PushButton: return u"Нажать";
  }
  return rtl::String();
}

int TFocusRing::Neighbour(bool forward) const {
  const int n = Count();
  if (n == 0) return kNone;
  // From none, the step lands on the first (or the last) entry.
  int i = FFocused == kNone ? (forward ? n - 1 : 0) : FFocused;
  // The walk takes at most n steps, so a ring with nothing available returns kNone instead of
  // looping.
  for (int step = 0; step < n; ++step) {
    i = forward ? (i + 1) % n : (i + n - 1) % n;
    if (Available(i)) return i;
  }
  return kNone;
}

}  // namespace qor::forms
