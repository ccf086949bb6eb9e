/*
 * Builds the settings dialog's whole widget tree in the constructor, then serves it through the
 * setters and getters the settings form calls. The check boxes sit in a map keyed by role and
 * filled from two design tables, so SetChecked, Checked and SetSettingsEnabled reach every box the
 * same way. Each banner is stretched once into a fixed-size bitmap and kept as a cairo surface
 * that the draw handler paints. RunModal runs the dialog until an OK is accepted or it is
 * cancelled, and EndModal, through ended_, ends both the dialog and any error box ShowError is
 * waiting on.
 */
#include "backends/gtk/SettingsDialog.h"

#include <memory>

#include "raster/Raster.h"

namespace morvale {

namespace {

// Both the drawing area's size request and the size SetBanner stretches every banner to, so the
// surface covers the area exactly without scaling at draw time.
constexpr int kBannerWidth = 415;
constexpr int kBannerHeight = 63;

// One check box: its role, which keys checkBoxes_, its widget name, and its caption, where the
// underscore marks the mnemonic letter.
struct CheckBoxDesign {
  SettingsCheckBox box;
  const char* name;
  const char* caption;
};
// Placed two to a row in the General grid: entry i goes to column i % 2 and row i / 2, so
// PlayMusic (i = 2) opens the second row.
constexpr CheckBoxDesign kDisplayBoxes[] = {
    {SettingsCheckBox::ShowCaption, "ShowCaptionCheckBox", "_Show Image Captions"},
    {SettingsCheckBox::ShowBackground, "ShowBackgroundCheckBox", "Show _background Image"},
    {SettingsCheckBox::PlayMusic, "PlayMusicCheckBox", "_Play background music"},
    {SettingsCheckBox::ShowTransition, "ShowTransitionCheckBox", "Show _Transition Effects"},
};
constexpr CheckBoxDesign kExitBoxes[] = {
    {SettingsCheckBox::MouseMove, "MouseMoveCheckBox", "_Mouse Move Event"},
    {SettingsCheckBox::KeyPress, "KeyPressCheckBox", "_Keyboard button press"},
    {SettingsCheckBox::MouseClick, "MouseClickCheckBox", "Mouse Button C_lick"},
};

// The window icon, from the desktop's icon theme.
constexpr const char* kWindowIconName = "preferences-desktop-screensaver";
// The readme's inner margin, in pixels.
constexpr int kReadmeMargin = 4;

GtkWidget* Named(GtkWidget* widget, const char* name) {
  gtk_widget_set_name(widget, name);
  return widget;
}

// A captioned frame 393 pixels wide whose height follows its content, with 6 pixels between the
// frame and the content.
GtkWidget* Group(const char* name, const char* caption, GtkWidget* content) {
  GtkWidget* frame = Named(gtk_frame_new(caption), name);
  gtk_widget_set_size_request(frame, 393, -1);
  gtk_container_set_border_width(GTK_CONTAINER(content), 6);
  gtk_container_add(GTK_CONTAINER(frame), content);
  return frame;
}

GtkWidget* Page(const char* name) {
  GtkWidget* page = Named(gtk_box_new(GTK_ORIENTATION_VERTICAL, 8), name);
  gtk_container_set_border_width(GTK_CONTAINER(page), 8);
  return page;
}

GtkWidget* LeftLabel(const char* name, const char* text) {
  GtkWidget* label = Named(gtk_label_new(text), name);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  return label;
}

// A label for text from the package, shortened with "..." to the width the dialog gives it: its
// own width request stays small, so a long text cannot widen the dialog.
GtkWidget* PackageTextLabel(const char* name) {
  GtkWidget* label = LeftLabel(name, "");
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  // One character as both the natural and the largest width keeps the request tiny; hexpand then
  // gives the label its container's width, and text beyond that is cut with the ellipsis.
  gtk_label_set_width_chars(GTK_LABEL(label), 1);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
  gtk_widget_set_hexpand(label, TRUE);
  return label;
}

// The bitmap's blue-green-red rows as a cairo image of the same pixels.
cairo_surface_t* ToSurface(const Bitmap& bitmap) {
  // RGB24 stores each pixel as a 32-bit word with the top byte unused, so the loop below writes
  // whole words.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.Width(), bitmap.Height());
  // Flushing before writing the pixels directly and marking the surface dirty afterwards is what
  // cairo asks of code that touches an image surface's data.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* src = bitmap.Row(y);
    auto* dst = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    // Blue goes to the low byte, green to bits 8 to 15 and red to bits 16 to 23, which is cairo's
    // native-endian 0x00RRGGBB word.
    for (int x = 0; x < bitmap.Width(); ++x)
      dst[x] = std::uint32_t(src[3 * x]) | std::uint32_t(src[3 * x + 1]) << 8 |
               std::uint32_t(src[3 * x + 2]) << 16;
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace

// Valid UTF-8 comes back untouched; otherwise Windows-1252 is tried first and ISO-8859-1 second,
// since ISO-8859-1 gives every byte a character, including the few Windows-1252 leaves unassigned.
std::string ToDisplayText(const std::string& text) {
  if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
  for (const char* codePage : {"WINDOWS-1252", "ISO-8859-1"}) {
    gsize written = 0;
    gchar* converted =
        g_convert(text.data(), gssize(text.size()), "UTF-8", codePage, nullptr, &written, nullptr);
    if (converted) {
      std::string out(converted, written);
      g_free(converted);
      return out;
    }
  }
  return std::string(text.size(), '?');
}

GtkSettingsDialog::GtkSettingsDialog() {
  dialog_ = Named(gtk_dialog_new(), "TOptionForm");
  // gtk_dialog_new returns a floating reference; sinking it makes this object the owner, which the
  // destructor releases after destroying the window.
  g_object_ref_sink(dialog_);
  gtk_window_set_title(GTK_WINDOW(dialog_), "Screensaver Setting");
  gtk_window_set_position(GTK_WINDOW(dialog_), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(dialog_), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(dialog_), 433, 332);
  gtk_window_set_icon_name(GTK_WINDOW(dialog_), kWindowIconName);

  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog_));
  gtk_container_set_border_width(GTK_CONTAINER(content), 4);
  gtk_box_set_spacing(GTK_BOX(content), 8);

  // The banner in its lowered frame; the event box takes its clicks and carries its cursor.
  GtkWidget* panel = Named(gtk_frame_new(nullptr), "Panel1");
  gtk_frame_set_shadow_type(GTK_FRAME(panel), GTK_SHADOW_IN);
  bannerBox_ = Named(gtk_event_box_new(), "BannerImage");
  bannerArea_ = gtk_drawing_area_new();
  gtk_widget_set_size_request(bannerArea_, kBannerWidth, kBannerHeight);
  gtk_container_add(GTK_CONTAINER(bannerBox_), bannerArea_);
  gtk_container_add(GTK_CONTAINER(panel), bannerBox_);
  gtk_widget_set_halign(panel, GTK_ALIGN_CENTER);
  g_signal_connect(bannerArea_, "draw", G_CALLBACK(DrawBanner), this);
  g_signal_connect(bannerBox_, "button-press-event", G_CALLBACK(BannerPressed), this);
  // The cursor can only be set on the event box's GdkWindow, which exists after realize; a
  // SetBannerIsLink made earlier is applied here.
  g_signal_connect(bannerBox_, "realize", G_CALLBACK(BannerRealized), this);
  gtk_box_pack_start(GTK_BOX(content), panel, FALSE, FALSE, 0);

  // The message area, shown only while there is something to say. Its text wraps within the
  // dialog's width and can be selected, so a path in it can be copied.
  errorArea_ = Named(gtk_info_bar_new(), "ErrorArea");
  gtk_info_bar_set_message_type(GTK_INFO_BAR(errorArea_), GTK_MESSAGE_ERROR);
  errorText_ = LeftLabel("ErrorText", "");
  gtk_label_set_line_wrap(GTK_LABEL(errorText_), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(errorText_), PANGO_WRAP_WORD_CHAR);
  // A one-character maximum stops the label from asking for the width of its whole unwrapped text;
  // wrapping and hexpand then make it fill the dialog's width.
  gtk_label_set_max_width_chars(GTK_LABEL(errorText_), 1);
  gtk_label_set_selectable(GTK_LABEL(errorText_), TRUE);
  gtk_widget_set_hexpand(errorText_, TRUE);
  GtkWidget* errorContent = gtk_info_bar_get_content_area(GTK_INFO_BAR(errorArea_));
  gtk_container_add(GTK_CONTAINER(errorContent), gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_LARGE_TOOLBAR));
  gtk_container_add(GTK_CONTAINER(errorContent), errorText_);
  // The children are shown now and the bar hidden with no-show-all, so the show_all at the end of
  // the constructor leaves it hidden and only SetErrorMessage shows it.
  gtk_widget_show_all(errorArea_);
  gtk_widget_hide(errorArea_);
  gtk_widget_set_no_show_all(errorArea_, TRUE);
  gtk_box_pack_start(GTK_BOX(content), errorArea_, FALSE, FALSE, 0);

  notebook_ = Named(gtk_notebook_new(), "PageControl1");
  gtk_widget_set_size_request(notebook_, 417, 217);
  gtk_box_pack_start(GTK_BOX(content), notebook_, TRUE, TRUE, 0);

  // General: the display switches and the transition speed.
  GtkWidget* general = Page("TabSheet1");
  GtkWidget* display = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(display), 24);
  gtk_grid_set_row_spacing(GTK_GRID(display), 4);
  int i = 0;
  for (const CheckBoxDesign& d : kDisplayBoxes) {
    GtkWidget* box = Named(gtk_check_button_new_with_mnemonic(d.caption), d.name);
    // Filing each button under its role lets SetChecked, Checked and SetSettingsEnabled reach it
    // through the map.
    checkBoxes_[d.box] = box;
    gtk_grid_attach(GTK_GRID(display), box, i % 2, i / 2, 1, 1);
    ++i;
  }
  gtk_box_pack_start(GTK_BOX(general), Group("GroupBox3", "Display", display), FALSE, FALSE, 0);

  GtkWidget* speed = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  // Values 1 to 10 in steps of 1; SetTransitionStepPosition leaves the clamping of outside values
  // to this range.
  trackBar_ = Named(gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 1, 10, 1), "TransitionStepTrackBar");
  gtk_scale_set_draw_value(GTK_SCALE(trackBar_), FALSE);
  gtk_scale_set_digits(GTK_SCALE(trackBar_), 0);
  // Rounding to zero digits makes dragging stop on whole numbers; TransitionStepPosition still
  // rounds the value it reads.
  gtk_range_set_round_digits(GTK_RANGE(trackBar_), 0);
  gtk_range_set_increments(GTK_RANGE(trackBar_), 1, 1);
  for (int step = 1; step <= 10; ++step) {
    gtk_scale_add_mark(GTK_SCALE(trackBar_), step, GTK_POS_TOP, nullptr);
    gtk_scale_add_mark(GTK_SCALE(trackBar_), step, GTK_POS_BOTTOM, nullptr);
  }
  speedLabels_[0] = LeftLabel("Label1", "Lowest");
  speedLabels_[1] = LeftLabel("Label2", "Fastest");
  gtk_box_pack_start(GTK_BOX(speed), speedLabels_[0], FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(speed), trackBar_, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(speed), speedLabels_[1], FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(general), Group("GroupBox2", "Transition Speed", speed), FALSE, FALSE, 0);
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), general, gtk_label_new_with_mnemonic("_General"));

  // Exit Conditions.
  GtkWidget* exits = Page("TabSheet2");
  GtkWidget* exitBoxes = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  for (const CheckBoxDesign& d : kExitBoxes) {
    GtkWidget* box = Named(gtk_check_button_new_with_mnemonic(d.caption), d.name);
    checkBoxes_[d.box] = box;
    gtk_box_pack_start(GTK_BOX(exitBoxes), box, FALSE, FALSE, 0);
  }
  gtk_box_pack_start(GTK_BOX(exits), Group("GroupBox1", "Screensaver Exit Conditions", exitBoxes), FALSE,
                     FALSE, 0);
  GtkWidget* note = LeftLabel("Label3", "Note: You can end the screensaver whenever press \"Esc\" keyboard button.");
  gtk_label_set_line_wrap(GTK_LABEL(note), TRUE);
  gtk_box_pack_start(GTK_BOX(exits), note, FALSE, FALSE, 0);
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), exits, gtk_label_new_with_mnemonic("E_xit Conditions"));

  // About & Readme.
  GtkWidget* about = Page("TabSheet3");
  gtk_box_set_spacing(GTK_BOX(about), 4);
  nameLabel_ = PackageTextLabel("ScreensaverNameLabel");
  PangoAttrList* bold = pango_attr_list_new();
  pango_attr_list_insert(bold, pango_attr_family_new("Verdana"));
  pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  pango_attr_list_insert(bold, pango_attr_size_new_absolute(13 * PANGO_SCALE));
  gtk_label_set_attributes(GTK_LABEL(nameLabel_), bold);
  pango_attr_list_unref(bold);
  gtk_box_pack_start(GTK_BOX(about), nameLabel_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(about), Named(gtk_separator_new(GTK_ORIENTATION_HORIZONTAL), "Bevel1"), FALSE,
                     FALSE, 0);

  GtkWidget* author = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(author), 8);
  authorLabel_ = PackageTextLabel("AuthorLabel");
  companyLabel_ = PackageTextLabel("CompanyLabel");
  GtkWidget* website = Named(gtk_button_new_with_mnemonic("_Web Site"), "WebsiteButton");
  gtk_widget_set_size_request(website, 89, 20);
  gtk_widget_set_valign(website, GTK_ALIGN_CENTER);
  g_signal_connect(website, "clicked", G_CALLBACK(WebsiteClicked), this);
  gtk_grid_attach(GTK_GRID(author), authorLabel_, 0, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(author), companyLabel_, 0, 1, 1, 1);
  gtk_grid_attach(GTK_GRID(author), website, 1, 0, 1, 2);
  gtk_box_pack_start(GTK_BOX(about), Group("GroupBox4", "Author Inforamtion", author), FALSE, FALSE, 0);

  // The readme wraps at word boundaries (inside a word only when one word is wider than the box)
  // and scrolls vertically only.
  readme_ = Named(gtk_text_view_new(), "readmeedit");
  gtk_text_view_set_editable(GTK_TEXT_VIEW(readme_), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(readme_), GTK_WRAP_WORD_CHAR);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(readme_), kReadmeMargin);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(readme_), kReadmeMargin);
  gtk_text_view_set_top_margin(GTK_TEXT_VIEW(readme_), kReadmeMargin);
  gtk_text_view_set_bottom_margin(GTK_TEXT_VIEW(readme_), kReadmeMargin);
  GtkWidget* scroller = Named(gtk_scrolled_window_new(nullptr, nullptr), "ReadmeScroller");
  // With no horizontal scrollbar the text view must wrap to the scroller's width; the vertical bar
  // always shows.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
  gtk_widget_set_size_request(scroller, 393, 65);
  gtk_container_add(GTK_CONTAINER(scroller), readme_);
  gtk_box_pack_start(GTK_BOX(about), scroller, TRUE, TRUE, 0);
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), about, gtk_label_new_with_mnemonic("_About & Readme"));

  // Cancel, then OK at the end, as GTK desktops place them; desktops that ask GTK for the other
  // order get OK first.
  GtkWidget* cancel = gtk_dialog_add_button(GTK_DIALOG(dialog_), "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_widget_set_name(cancel, "BitBtn2");
  okButton_ = gtk_dialog_add_button(GTK_DIALOG(dialog_), "_OK", GTK_RESPONSE_OK);
  gtk_widget_set_name(okButton_, "BitBtn1");
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_dialog_set_alternative_button_order(GTK_DIALOG(dialog_), GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, -1);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_dialog_set_default_response(GTK_DIALOG(dialog_), GTK_RESPONSE_OK);

  // Shows the content area's widgets but not the window, which appears when RunModal calls
  // gtk_dialog_run; the message area stays hidden through its no-show-all.
  gtk_widget_show_all(content);
}

GtkSettingsDialog::~GtkSettingsDialog() {
  // Destroying closes the window and tears down the widget tree; the unref then drops the
  // reference taken by g_object_ref_sink.
  gtk_widget_destroy(dialog_);
  g_object_unref(dialog_);
  if (bannerSurface_) cairo_surface_destroy(bannerSurface_);
}

void GtkSettingsDialog::SelectFirstTab() { gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook_), 0); }

void GtkSettingsDialog::SetBanner(const Bitmap& banner) {
  // Stretched once into the frame's size, so every repaint is a plain copy.
  banner_ = Bitmap(kBannerWidth, kBannerHeight);
  // Copies the whole picture into the whole target, so an 830 x 126 picture is halved on each
  // axis.
  CopyRect(banner_, banner_.Bounds(), banner, banner.Bounds());
  if (bannerSurface_) cairo_surface_destroy(bannerSurface_);
  bannerSurface_ = ToSurface(banner_);
  gtk_widget_queue_draw(bannerArea_);
}

void GtkSettingsDialog::SetBannerIsLink(bool isLink) {
  bannerIsLink_ = isLink;
  ApplyBannerCursor();
}

void GtkSettingsDialog::ApplyBannerCursor() {
  GdkWindow* window = gtk_widget_get_window(bannerBox_);
  if (!window) return;  // set when the banner is realized
  // A null cursor makes the window use its parent's cursor again, which is how a banner stops
  // being a link.
  GdkCursor* cursor =
      bannerIsLink_ ? gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer") : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

void GtkSettingsDialog::SetReadmeLines(const std::vector<std::string>& lines) {
  // Lines are joined with '\n' with none after the last; each line is converted on its own, so
  // lines in different encodings each come out readable.
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += ToDisplayText(lines[i]);
  }
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(readme_)), text.c_str(), gint(text.size()));
}

void GtkSettingsDialog::SetScreensaverName(const std::string& text) {
  gtk_label_set_text(GTK_LABEL(nameLabel_), ToDisplayText(text).c_str());
}
void GtkSettingsDialog::SetAuthor(const std::string& text) {
  gtk_label_set_text(GTK_LABEL(authorLabel_), ToDisplayText(text).c_str());
}
void GtkSettingsDialog::SetCompany(const std::string& text) {
  gtk_label_set_text(GTK_LABEL(companyLabel_), ToDisplayText(text).c_str());
}

void GtkSettingsDialog::SetChecked(SettingsCheckBox box, bool checked) {
  // at() throws std::out_of_range for a box neither design table holds, rather than inserting a
  // null widget as operator[] would.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(checkBoxes_.at(box)), checked);
}
bool GtkSettingsDialog::Checked(SettingsCheckBox box) const {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(checkBoxes_.at(box)));
}

void GtkSettingsDialog::SetTransitionStepPosition(int position) {
  gtk_range_set_value(GTK_RANGE(trackBar_), position);  // the range keeps it within 1 to 10
}
int GtkSettingsDialog::TransitionStepPosition() const {
  // Adding 0.5 before truncating rounds to the nearest step: 6.7 reads as 7 and 6.4 as 6; the
  // range keeps the value positive, so this rounding holds.
  return int(gtk_range_get_value(GTK_RANGE(trackBar_)) + 0.5);
}

// Once EndModal has come, the box is made and destroyed unseen; otherwise errorBox_ points to it
// while its nested loop runs, so an EndModal arriving meanwhile can answer it.
void GtkSettingsDialog::ShowError(const std::string& message) {
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(dialog_), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", ToDisplayText(message).c_str());
  gtk_widget_set_name(box, "ErrorMessage");
  gtk_window_set_title(GTK_WINDOW(box), "Screensaver Setting");
  if (!ended_) {
    errorBox_ = box;
    gtk_dialog_run(GTK_DIALOG(box));
    errorBox_ = nullptr;
  }
  gtk_widget_destroy(box);
}

void GtkSettingsDialog::SetErrorMessage(const std::string& message) {
  gtk_label_set_text(GTK_LABEL(errorText_), ToDisplayText(message).c_str());
  gtk_widget_set_visible(errorArea_, !message.empty());
}

void GtkSettingsDialog::SetSettingsEnabled(bool enabled) {
  // Cancel, the banner and the Web Site button stay active, so the dialog can still be left and
  // its About tab used.
  for (const auto& [box, widget] : checkBoxes_) gtk_widget_set_sensitive(widget, enabled);
  for (GtkWidget* widget : {trackBar_, speedLabels_[0], speedLabels_[1], okButton_})
    gtk_widget_set_sensitive(widget, enabled);
}

DialogResult GtkSettingsDialog::RunModal() {
  if (ended_) return DialogResult::Cancel;
  gint response = GTK_RESPONSE_NONE;
  do {
    // Each OK goes to OnOkButtonClick, and a false answer runs the dialog again with its controls
    // as they were; without a handler OK ends the loop at once, as do Cancel, closing the window
    // and EndModal.
    response = gtk_dialog_run(GTK_DIALOG(dialog_));
  } while (response == GTK_RESPONSE_OK && !ended_ && OnOkButtonClick && !OnOkButtonClick());
  gtk_widget_hide(dialog_);
  // An OK that arrives after EndModal still counts as Cancel.
  return response == GTK_RESPONSE_OK && !ended_ ? DialogResult::OK : DialogResult::Cancel;
}

void GtkSettingsDialog::EndModal() {
  // Set first so RunModal's loop and ShowError's check see it before any response returns.
  ended_ = true;
  // The error box is answered first: its nested loop runs inside the dialog's own, so it must end
  // before the dialog's run can return.
  if (errorBox_) gtk_dialog_response(GTK_DIALOG(errorBox_), GTK_RESPONSE_CANCEL);
  gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_CANCEL);
}

gboolean GtkSettingsDialog::DrawBanner(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* dialog = static_cast<GtkSettingsDialog*>(self);
  // Before any banner is set, FALSE leaves the area to its default drawing; TRUE afterwards stops
  // other draw handlers.
  if (!dialog->bannerSurface_) return FALSE;
  cairo_set_source_surface(cr, dialog->bannerSurface_, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

gboolean GtkSettingsDialog::BannerPressed(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* dialog = static_cast<GtkSettingsDialog*>(self);
  // The extra GDK_2BUTTON_PRESS and GDK_3BUTTON_PRESS events of double and triple clicks, and
  // buttons other than the left one, are passed on unhandled.
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
  if (dialog->OnBannerImageClick) dialog->OnBannerImageClick();
  return TRUE;
}

void GtkSettingsDialog::BannerRealized(GtkWidget*, gpointer self) {
  static_cast<GtkSettingsDialog*>(self)->ApplyBannerCursor();
}

void GtkSettingsDialog::WebsiteClicked(GtkButton*, gpointer self) {
  auto* dialog = static_cast<GtkSettingsDialog*>(self);
  if (dialog->OnWebsiteButtonClick) dialog->OnWebsiteButtonClick();
}

}  // namespace morvale
