// The start-up baseline: the barest GTK window with a WebKitGTK view that shows the same client,
// read file by file from its build folder. It prints "Entry page painted" on the first frame drawn
// after the entry page finished loading, the moment the shell reports the same way.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "../bare_window.h"

namespace {

std::string clientDir;

const char* typeFor(const std::string& path) {
  const auto dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "json") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg" || ext == "JPG") return "image/jpeg";
  if (ext == "webp") return "image/webp";
  if (ext == "ico") return "image/vnd.microsoft.icon";
  if (ext == "woff2" || ext == "woff") return "application/font-woff";
  return "text/html";
}

// The same lookup order as the shell's protocol: the path, then ".html", then "/index.html",
// then the entry page.
void onRequest(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  while (!path.empty() && path.back() == '/') path.pop_back();
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    if (candidate.empty()) continue;
    gchar* contents = nullptr;
    gsize length = 0;
    const std::string file = clientDir + candidate;
    if (!g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR) || !g_file_get_contents(file.c_str(), &contents, &length, nullptr))
      continue;
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    webkit_uri_scheme_response_set_content_type(response, typeFor(path.empty() ? candidate : path));
    // Module scripts are fetched in CORS mode; without this the client would never start.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "vantor://localhost");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    return;
  }
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

gboolean onDraw(GtkWidget* view, cairo_t*, gpointer) {
  std::printf("Entry page painted\n");
  std::fflush(stdout);
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(onDraw), nullptr);
  return FALSE;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  static bool seen = false;
  if (event != WEBKIT_LOAD_FINISHED || seen) return;
  seen = true;
  g_signal_connect_after(view, "draw", G_CALLBACK(onDraw), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CLIENT_BUILD_DIR\n", argv[0]);
    return 2;
  }
  clientDir = argv[1];
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "vantor", onRequest, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "vantor");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "vantor");
  const BareWindow bare = makeBareWindow();
  g_signal_connect(bare.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
  webkit_web_view_load_uri(bare.view, "vantor://localhost/");
  gtk_widget_show_all(bare.window);
  gtk_main();
  return 0;
}
