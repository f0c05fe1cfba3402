#pragma once
// The keyboard's and assistive technology's view of a form: a ring of entries,
// each a group of windowless controls (a picture and its caption) that acts as one
// push button. Focus is state of the model; widgetsets only deliver keys, draw the
// cue and (for assistive clients) translate roles, names and actions.
#include <initializer_list>
#include <vector>

#include "forms/types.h"
#include "rtl/strings.h"

namespace qor::forms {

class TControl;

struct TFocusEntry {
  // The first control runs the entry's action (its OnClick, as a click on it
  // would); the others only add their area and, for a label, the name.
  std::vector<TControl*> Controls;
  // Empty: the caption of the entry's first label.
  rtl::String Name;
  TAccessibleRole Role = TAccessibleRole::PushButton;
};

class TFocusRing {
 public:
  static constexpr int kNone = -1;

  // Entries are kept in top-to-bottom order of their areas, whatever the order
  // they are added in (equal tops keep that order).
  void Add(TFocusEntry entry);
  int Count() const { return static_cast<int>(FEntries.size()); }
  const TFocusEntry& Entry(int index) const { return FEntries.at(static_cast<std::size_t>(index)); }

  // Takes part in the ring: its action control is visible and enabled.
  bool Available(int index) const;
  // The union of the entry's controls' bounds, in client coordinates.
  TRect Area(int index) const;
  rtl::String Name(int index) const;
  // The verb a screen reader speaks for the entry's action (its role's).
  rtl::String DefaultAction(int index) const;

  // kNone until the keyboard first moves the focus.
  int Focused() const { return FFocused; }
  // The next (or previous) available entry after the focused one, wrapping; from
  // none, the first (or last). kNone when no entry is available.
  int Neighbour(bool forward) const;
  void SetFocused(int index) { FFocused = index; }

 private:
  std::vector<TFocusEntry> FEntries;
  int FFocused = kNone;
};

}  // namespace qor::forms
