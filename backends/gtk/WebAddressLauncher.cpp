/*
 * Opens a web address with the desktop's default handler through GIO, and on failure prints GIO's
 * message to stderr when it gives one.
 */
#include "backends/gtk/WebAddressLauncher.h"

#include <gio/gio.h>

#include <cstdio>

namespace morvale {

bool LaunchWithDefaultHandler(const std::string& address) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return true;
  std::fprintf(stderr, "morvalesaver: %s\n", error ? error->message : "no handler for the address");
  if (error) g_error_free(error);
  return false;
}

}  // namespace morvale
