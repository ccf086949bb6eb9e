/*
 * Builds settings widgets that each hold a Binding. Bind puts a heap copy of the Binding on the
 * widget as object data, and it is deleted with the widget. The widget's change signal finds it
 * through BindingOf and passes the new value to set as a string. Each builder also appends a
 * refresher that reads get and shows the value; an empty optional shows as a blank or mixed state.
 * Integers and colours travel in decimal, checks as "1" or "0", and combo items by id. A refresher
 * that changes a widget can emit its change signal and so reach set, which the Show page's
 * bindings ignore while refreshing_.
 */
#include "backends/gtkstudio/BoundControls.h"

#include <algorithm>
#include <cstdint>

#include "platform/IniFile.h"

namespace morvale::gtkstudio {

namespace {

// A colour value of the source (0x00BBGGRR) as GTK's and back.
GdkRGBA RgbaOf(std::int32_t value) {
  // The red byte is the lowest one. For example, 255 (0x0000FF) gives red 1.0 and green and blue
  // 0. Alpha is always opaque.
  return {(value & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, ((value >> 16) & 0xFF) / 255.0, 1.0};
}
std::int32_t ValueOf(const GdkRGBA& c) {
  // Each channel is clamped and then rounded, so 0.5 becomes 128 (127.5 + 0.5). A value passed
  // through RgbaOf comes back unchanged in its low 24 bits.
  const auto byte = [](double v) { return std::int32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  return byte(c.red) | (byte(c.green) << 8) | (byte(c.blue) << 16);
}

// The binding lives as long as the widget.
Binding* Bind(GtkWidget* widget, Binding b) {
  // The object data's destroy notify deletes the Binding when the widget is finalized. The
  // returned pointer, which refreshers capture, stays valid for as long as the widget lives.
  auto* binding = new Binding(std::move(b));
  g_object_set_data_full(G_OBJECT(widget), "binding", binding, [](gpointer p) { delete static_cast<Binding*>(p); });
  return binding;
}
// Precondition: the widget went through Bind. There is no check for missing data.
Binding& BindingOf(gpointer widget) { return *static_cast<Binding*>(g_object_get_data(G_OBJECT(widget), "binding")); }

// Shared by Enter and focus-out. It writes only when the text differs from the current value, so
// leaving an untouched field is no edit. A nullopt value (mixed pictures) never equals the text,
// so any commit then writes, even an empty text.
void CommitEntry(GtkEntry* e) {
  Binding& b = BindingOf(e);
  const std::string text = gtk_entry_get_text(e);
  if (b.get() != text) b.set(text);
}

}  // namespace

// An underscore in text marks the mnemonic key.
GtkWidget* Label(const char* text) {
  GtkWidget* l = gtk_label_new_with_mnemonic(text);
  gtk_label_set_xalign(GTK_LABEL(l), 0);
  return l;
}

GtkWidget* Grid() {
  GtkWidget* g = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(g), 6);
  gtk_grid_set_column_spacing(GTK_GRID(g), 12);
  gtk_container_set_border_width(GTK_CONTAINER(g), 10);
  return g;
}


// The spin button steps by 1. Each value change is passed on as a decimal integer string.
GtkWidget* BoundSpin(Binding b, int min, int max, Refreshers& refreshers) {
  GtkWidget* s = gtk_spin_button_new_with_range(min, max, 1);
  Binding* binding = Bind(s, std::move(b));
  // The unary plus turns the captureless lambda into a plain function pointer for G_CALLBACK.
  g_signal_connect(s, "value-changed", G_CALLBACK(+[](GtkSpinButton* s, gpointer) {
                     BindingOf(s).set(std::to_string(gtk_spin_button_get_value_as_int(s)));
                   }),
                   nullptr);
  // A missing or unparsable value blanks the text rather than showing a number that would stand
  // for only some of the pictures.
  refreshers.push_back([s, binding] {
    const std::optional<std::string> v = binding->get();
    const std::optional<std::int32_t> n = v ? ParseProfileInteger(*v) : std::nullopt;
    if (n) gtk_spin_button_set_value(GTK_SPIN_BUTTON(s), *n);
    else gtk_entry_set_text(GTK_ENTRY(s), "");  // the selected pictures differ
  });
  return s;
}

// items are (id, shown text) pairs. The id is the value that is read and written.
GtkWidget* BoundCombo(Binding b, const std::vector<std::pair<std::string, std::string>>& items, Refreshers& refreshers) {
  GtkWidget* c = gtk_combo_box_text_new();
  for (const auto& [id, text] : items) gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(c), id.c_str(), text.c_str());
  Binding* binding = Bind(c, std::move(b));
  g_signal_connect(c, "changed", G_CALLBACK(+[](GtkComboBox* c, gpointer) {
                     // There is no active id after the refresher deselects, so deselecting writes
                     // nothing.
                     if (const char* id = gtk_combo_box_get_active_id(c)) BindingOf(c).set(id);
                   }),
                   nullptr);
  refreshers.push_back([c, binding] {
    const std::optional<std::string> v = binding->get();
    // A missing value, or one that matches no item's id, leaves no item active.
    if (!v || !gtk_combo_box_set_active_id(GTK_COMBO_BOX(c), v->c_str())) gtk_combo_box_set_active(GTK_COMBO_BOX(c), -1);
  });
  return c;
}

GtkWidget* BoundCheck(const char* label, Binding b, Refreshers& refreshers) {
  GtkWidget* c = gtk_check_button_new_with_mnemonic(label);
  Binding* binding = Bind(c, std::move(b));
  // A click by the person settles a mixed state, so the inconsistent look is dropped before the
  // new state is written.
  g_signal_connect(c, "toggled", G_CALLBACK(+[](GtkToggleButton* t, gpointer) {
                     gtk_toggle_button_set_inconsistent(t, FALSE);
                     BindingOf(t).set(gtk_toggle_button_get_active(t) ? "1" : "0");
                   }),
                   nullptr);
  refreshers.push_back([c, binding] {
    const std::optional<std::string> v = binding->get();
    // nullopt shows as inconsistent and unchecked. Any other value is checked unless it is empty
    // or "0", so "2" shows as checked.
    gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(c), !v);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c), v && !v->empty() && *v != "0");
  });
  return c;
}


// Typing alone changes nothing; see CommitEntry.
GtkWidget* BoundEntry(Binding b, Refreshers& refreshers) {
  GtkWidget* e = gtk_entry_new();
  Binding* binding = Bind(e, std::move(b));
  g_signal_connect(e, "activate", G_CALLBACK(CommitEntry), nullptr);
  // Returning FALSE lets the entry's own focus-out handling run as well.
  g_signal_connect(e, "focus-out-event", G_CALLBACK(+[](GtkEntry* e, GdkEvent*, gpointer) {
                     CommitEntry(e);
                     return FALSE;
                   }),
                   nullptr);
  // A missing value shows as an empty field.
  refreshers.push_back([e, binding] { gtk_entry_set_text(GTK_ENTRY(e), binding->get().value_or("").c_str()); });
  return e;
}

// byDefault is kept as a raw pointer in the refresher, so it must outlive the widget.
GtkWidget* BoundColour(Binding b, Refreshers& refreshers, const char* byDefault) {
  GtkWidget* c = gtk_color_button_new();
  Binding* binding = Bind(c, std::move(b));
  g_signal_connect(c, "color-set", G_CALLBACK(+[](GtkColorButton* c, gpointer) {
                     GdkRGBA rgba;
                     gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(c), &rgba);
                     // The colour is written as a decimal value. For example, pure blue gives
                     // 0xFF0000, which is "16711680".
                     BindingOf(c).set(std::to_string(ValueOf(rgba)));
                   }),
                   nullptr);
  refreshers.push_back([c, binding, byDefault] {
    // Both a missing and an empty value fall back to byDefault. A value that is not an integer
    // shows as 0, which is black.
    const std::string v = binding->get().value_or(byDefault);
    const GdkRGBA rgba = RgbaOf(ParseProfileInteger(v.empty() ? byDefault : v).value_or(0));
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(c), &rgba);
  });
  return c;
}

// Returns the row box. The Binding hangs on the chooser inside it, which the clear button relies
// on.
GtkWidget* BoundFile(Binding b, const char* title, const char* clearLabel, bool pictures, Refreshers& refreshers) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* chooser = gtk_file_chooser_button_new(title, GTK_FILE_CHOOSER_ACTION_OPEN);
  if (pictures) {
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, "Pictures");
    gtk_file_filter_add_mime_type(f, "image/*");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), f);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "All files");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), all);
  }
  Binding* binding = Bind(chooser, std::move(b));
  // The filename is null when the chosen file has no local path; nothing is written then. g_free
  // accepts null.
  g_signal_connect(chooser, "file-set", G_CALLBACK(+[](GtkFileChooserButton* c, gpointer) {
                     gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(c));
                     if (name) BindingOf(c).set(name);
                     g_free(name);
                   }),
                   nullptr);
  refreshers.push_back([chooser, binding] {
    const std::string v = binding->get().value_or("");
    // An empty value shows no file selected.
    if (v.empty()) gtk_file_chooser_unselect_all(GTK_FILE_CHOOSER(chooser));
    else gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), v.c_str());
  });
  gtk_box_pack_start(GTK_BOX(row), chooser, TRUE, TRUE, 0);
  GtkWidget* clear = gtk_button_new_with_mnemonic(clearLabel);
  // The chooser is passed as user data so the handler can reach its Binding. The chooser shows the
  // cleared state only at the next refresh.
  g_signal_connect(clear, "clicked", G_CALLBACK(+[](GtkButton*, gpointer chooser) { BindingOf(chooser).set(""); }), chooser);
  gtk_box_pack_start(GTK_BOX(row), clear, FALSE, FALSE, 0);
  return row;
}

}  // namespace morvale::gtkstudio
