// The bare WebKitGTK window the benchmarks compare the shell with: the shell's window size and
// hardware-acceleration policy, so a comparison is of what each shows, not of the GPU paths.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

struct BareWindow {
  GtkWidget* window;
  WebKitWebView* view;
};

// Built but not shown, so the caller connects its signals and starts its load first.
inline BareWindow makeBareWindow() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* view = webkit_web_view_new_with_settings(settings);
  g_object_unref(settings);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  return {window, WEBKIT_WEB_VIEW(view)};
}
