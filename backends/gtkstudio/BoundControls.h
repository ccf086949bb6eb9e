#pragma once
// The Studio window's settings controls, each bound to one value of the logic: it reads the
// value when the window refreshes and passes the person's change on.
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvale::gtkstudio {

// How a control reads the logic (nothing: the selected pictures differ) and tells it of a change.
struct Binding {
  std::function<std::optional<std::string>()> get;
  std::function<void(const std::string&)> set;
};
// Each control adds how it refreshes itself.
using Refreshers = std::vector<std::function<void()>>;

// A grid of label and control rows, spaced as the window's pages are.
GtkWidget* Grid();
// A label with a mnemonic, aligned left.
GtkWidget* Label(const char* text);

GtkWidget* BoundSpin(Binding b, int min, int max, Refreshers& refreshers);
GtkWidget* BoundCombo(Binding b, const std::vector<std::pair<std::string, std::string>>& items, Refreshers& refreshers);
GtkWidget* BoundCheck(const char* label, Binding b, Refreshers& refreshers);
// Text is an edit when the person is done with it (Enter, or leaving the field).
GtkWidget* BoundEntry(Binding b, Refreshers& refreshers);
// A colour of the source (0x00BBGGRR); byDefault when none is written.
GtkWidget* BoundColour(Binding b, Refreshers& refreshers, const char* byDefault);
// A file chosen with a chooser button, with a button that clears it (sets ""); the value is an
// absolute path. pictures: the chooser offers pictures first.
GtkWidget* BoundFile(Binding b, const char* title, const char* clearLabel, bool pictures, Refreshers& refreshers);

}  // namespace morvale::gtkstudio
