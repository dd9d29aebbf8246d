// Window and web view queries. Positions and sizes are answered in physical pixels (logical
// pixels times the scale factor); nothing here changes the window, except the title bar's
// maximise toggle that the permission list grants.
#include <cmath>
#include <cstring>

#include "bridge_operations.h"
#include "call_args.h"

namespace vantor::bridge {
namespace {

using nlohmann::json;

// Taking doubles makes both numbers floating point in the JSON, so a coordinate of 10 is written
// as 10.0. The nested braces become an object because the inner lists are pairs that start with a
// string.
json position(double x, double y) { return {{"x", x}, {"y", y}}; }
json size(double width, double height) { return {{"width", width}, {"height", height}}; }

// Converts GDK's logical geometry with the monitor's own scale factor, not the window's: a monitor
// at x 1920, 1280 wide, with scale 2 is reported at x 3840 with width 2560. A null monitor gives
// JSON null, so callers can hand over the result of a lookup unchecked.
json monitorRecord(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry{}, work{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  return {
      {"name", model ? json(model) : json(nullptr)},
      {"size", size(geometry.width * scale, geometry.height * scale)},
      {"position", position(geometry.x * scale, geometry.y * scale)},
      {"workArea",
       {{"position", position(work.x * scale, work.y * scale)},
        {"size", size(work.width * scale, work.height * scale)}}},
      {"scaleFactor", scale},
  };
}

// x and y of monitorFromPoint, in physical pixels; a failure names the argument.
Result<std::pair<double, double>> decodePoint(const Call& call) {
  // `args` is asked only for its failure; the coordinates are read from call.args directly.
  auto args = Args::of(call.command, call.args);
  if (!args) return args.failure();
  double point[2] = {0, 0};
  const char* names[2] = {"x", "y"};
  for (int i = 0; i < 2; ++i) {
    auto it = call.args.find(names[i]);
    // An explicit null counts as missing, so it gets this message and not the type error below.
    if (it == call.args.end() || it->is_null())
      return fail("command " + call.command + ": missing required argument `" + names[i] + "`");
    // Integers and fractions both pass, so 10 and 10.5 are accepted while the text "10" is not.
    // NaN and infinity are turned away as well, because monitorFromPoint converts the value to int
    // and they have no int counterpart.
    if (!it->is_number() || !std::isfinite(it->get<double>()))
      return fail("command " + call.command + ": argument `" + names[i] + "` must be a number");
    point[i] = it->get<double>();
  }
  return std::make_pair(point[0], point[1]);
}

// What a query works on. The pointers are plain and not owned, so the window and the view must
// live for as long as the registered handlers can be called.
struct Target {
  GtkWindow* window;
  WebKitWebView* view;

  int scale() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }
  GdkWindow* surface() const { return gtk_widget_get_window(GTK_WIDGET(window)); }
  // Before the window is realized it has no GdkWindow. The state is then empty, so queries built
  // on hasState answer false instead of failing.
  GdkWindowState state() const {
    GdkWindow* s = surface();
    return s ? gdk_window_get_state(s) : static_cast<GdkWindowState>(0);
  }
  bool hasState(GdkWindowState flag) const { return (state() & flag) != 0; }
  GdkDisplay* display() const { return gtk_widget_get_display(GTK_WIDGET(window)); }
};

using Query = std::function<Result<json>(const Target&, const Call&)>;

// For positions and sizes that cannot be known without a GdkWindow: the call is rejected, so the
// page does not mistake 0, 0 for a real answer.
Result<json> notShown() { return fail("the window has not been shown yet"); }

// The window's inner area is the web view: both queries answer its size in physical pixels.
json viewSize(const Target& t) {
  // GTK allocates in logical pixels: 800 by 600 at scale 2 answers 1600 by 1200.
  return size(gtk_widget_get_allocated_width(GTK_WIDGET(t.view)) * t.scale(),
              gtk_widget_get_allocated_height(GTK_WIDGET(t.view)) * t.scale());
}

// Command names with their handlers; addWindowQueries registers the whole table. A handler that
// returns JSON null has succeeded with nothing to report, whereas fail() rejects the page's call.
const std::pair<const char*, Query> kQueries[] = {
    {"window.scaleFactor", [](const Target& t, const Call&) -> Result<json> { return json(t.scale()); }},
    {"window.innerPosition",
     [](const Target& t, const Call&) -> Result<json> {
       GdkWindow* s = gtk_widget_get_window(GTK_WIDGET(t.view));
       if (!s) return notShown();
       int x = 0, y = 0;
       // The origin is measured from the root window, so this is a screen position;
       // webview.webviewPosition measures from the top-level window instead.
       gdk_window_get_origin(s, &x, &y);
       return position(x * t.scale(), y * t.scale());
     }},
    {"window.innerSize",
     [](const Target& t, const Call&) -> Result<json> {
       return viewSize(t);
     }},
    {"window.outerPosition",
     [](const Target& t, const Call&) -> Result<json> {
       if (!t.surface()) return notShown();
       GdkRectangle frame{};
       // Frame extents include the decorations a window manager puts around the window, which the
       // inner queries leave out.
       gdk_window_get_frame_extents(t.surface(), &frame);
       return position(frame.x * t.scale(), frame.y * t.scale());
     }},
    {"window.outerSize",
     [](const Target& t, const Call&) -> Result<json> {
       if (!t.surface()) return notShown();
       GdkRectangle frame{};
       gdk_window_get_frame_extents(t.surface(), &frame);
       return size(frame.width * t.scale(), frame.height * t.scale());
     }},
    {"window.currentMonitor",
     [](const Target& t, const Call&) -> Result<json> {
       // Being on no monitor is a valid answer, so an unrealized window gives null here, not the
       // failure that the position queries give.
       if (!t.surface()) return json(nullptr);
       return monitorRecord(gdk_display_get_monitor_at_window(t.display(), t.surface()));
     }},
    {"window.primaryMonitor",
     [](const Target& t, const Call&) -> Result<json> {
       GdkMonitor* primary = gdk_display_get_primary_monitor(t.display());
       // GDK returns null when no primary monitor is configured. The first monitor then stands in,
       // and with no monitor at all monitorRecord answers null.
       return monitorRecord(primary ? primary : gdk_display_get_monitor(t.display(), 0));
     }},
    {"window.availableMonitors",
     [](const Target& t, const Call&) -> Result<json> {
       // Starting from an array makes a display without monitors answer [] and not null.
       json all = json::array();
       for (int i = 0, n = gdk_display_get_n_monitors(t.display()); i < n; ++i)
         all.push_back(monitorRecord(gdk_display_get_monitor(t.display(), i)));
       return all;
     }},
    {"window.monitorFromPoint",
     [](const Target& t, const Call& call) -> Result<json> {
       auto point = decodePoint(call);
       if (!point) return point.failure();
       const double scale = t.scale();
       // GDK geometry is logical, so the physical point is divided by the scale first. Rounding
       // down matters left of zero: -1 at scale 2 is -0.5 and becomes -1, where a plain int
       // conversion would give 0 and pick the monitor to the right.
       const int x = static_cast<int>(std::floor(point->first / scale));
       const int y = static_cast<int>(std::floor(point->second / scale));
       for (int i = 0, n = gdk_display_get_n_monitors(t.display()); i < n; ++i) {
         GdkMonitor* monitor = gdk_display_get_monitor(t.display(), i);
         GdkRectangle geometry{};
         gdk_monitor_get_geometry(monitor, &geometry);
         // The right and bottom edges are exclusive: with one monitor covering 0 to 1919 and the
         // next starting at 1920, x 1920 matches only the second.
         if (x >= geometry.x && x < geometry.x + geometry.width && y >= geometry.y && y < geometry.y + geometry.height)
           return monitorRecord(monitor);
       }
       return json(nullptr);
     }},
    {"window.cursorPosition",
     [](const Target& t, const Call&) -> Result<json> {
       GdkSeat* seat = gdk_display_get_default_seat(t.display());
       // A display can lack a seat, and a seat can lack a pointer; both end in the same failure.
       GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
       if (!pointer) return fail("there is no pointer device");
       int x = 0, y = 0;
       gdk_device_get_position(pointer, nullptr, &x, &y);
       return position(x * t.scale(), y * t.scale());
     }},
    {"window.isFullscreen",
     [](const Target& t, const Call&) -> Result<json> { return json(t.hasState(GDK_WINDOW_STATE_FULLSCREEN)); }},
    {"window.isMinimized",
     [](const Target& t, const Call&) -> Result<json> { return json(t.hasState(GDK_WINDOW_STATE_ICONIFIED)); }},
    {"window.isMaximized",
     [](const Target& t, const Call&) -> Result<json> { return json(t.hasState(GDK_WINDOW_STATE_MAXIMIZED)); }},
    {"window.isAlwaysOnTop",
     [](const Target& t, const Call&) -> Result<json> { return json(t.hasState(GDK_WINDOW_STATE_ABOVE)); }},
    {"window.isFocused",
     [](const Target& t, const Call&) -> Result<json> { return json(gtk_window_is_active(t.window) != FALSE); }},
    {"window.isDecorated",
     [](const Target& t, const Call&) -> Result<json> { return json(gtk_window_get_decorated(t.window) != FALSE); }},
    {"window.isResizable",
     [](const Target& t, const Call&) -> Result<json> { return json(gtk_window_get_resizable(t.window) != FALSE); }},
    {"window.isMaximizable",
     [](const Target& t, const Call&) -> Result<json> { return json(gtk_window_get_resizable(t.window) != FALSE); }},
    // GTK offers no way to forbid minimising a normal window.
    {"window.isMinimizable", [](const Target&, const Call&) -> Result<json> { return json(true); }},
    {"window.isClosable",
     [](const Target& t, const Call&) -> Result<json> { return json(gtk_window_get_deletable(t.window) != FALSE); }},
    {"window.isVisible",
     [](const Target& t, const Call&) -> Result<json> {
       // This is the widget's own flag, so a minimised or covered window still counts as visible.
       return json(gtk_widget_get_visible(GTK_WIDGET(t.window)) != FALSE);
     }},
    {"window.isEnabled",
     [](const Target& t, const Call&) -> Result<json> {
       return json(gtk_widget_is_sensitive(GTK_WIDGET(t.window)) != FALSE);
     }},
    {"window.title",
     [](const Target& t, const Call&) -> Result<json> {
       const char* title = gtk_window_get_title(t.window);
       return json(title ? title : "");
     }},
    {"window.theme",
     [](const Target& t, const Call&) -> Result<json> {
       GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(t.window));
       gboolean preferDark = FALSE;
       char* themeName = nullptr;
       // g_object_get hands out a copy of the theme name, which is why it is freed below, after
       // its last use.
       g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name", &themeName, nullptr);
       // Either sign is enough: "Adwaita-dark" is dark without the preference, and "Adwaita" is
       // dark only with it. A null theme name skips the suffix tests.
       const bool dark =
           preferDark || (themeName && (g_str_has_suffix(themeName, "-dark") || g_str_has_suffix(themeName, ":dark")));
       g_free(themeName);
       return json(dark ? "dark" : "light");
     }},
    // Android activities and iOS scenes have no counterpart on this desktop.
    {"window.activityName", [](const Target&, const Call&) -> Result<json> { return json(nullptr); }},
    {"window.sceneIdentifier", [](const Target&, const Call&) -> Result<json> { return json(nullptr); }},
    {"window.internalToggleMaximize",
     [](const Target& t, const Call&) -> Result<json> {
       // A window that is not resizable is left alone, in line with isMaximizable, which reads the
       // same property; the call still succeeds. GTK only passes the request on, so isMaximized
       // can answer the old state for a moment afterwards.
       if (gtk_window_get_resizable(t.window)) {
         if (gtk_window_is_maximized(t.window))
           gtk_window_unmaximize(t.window);
         else
           gtk_window_maximize(t.window);
       }
       return json(nullptr);
     }},
    {"webview.webviewPosition",
     [](const Target& t, const Call&) -> Result<json> {
       int x = 0, y = 0;
       // GTK stores nothing when it cannot relate the two widgets, for example before they are
       // realized; the zeros set above are then the answer.
       gtk_widget_translate_coordinates(GTK_WIDGET(t.view), GTK_WIDGET(t.window), 0, 0, &x, &y);
       return position(x * t.scale(), y * t.scale());
     }},
    {"webview.webviewSize",
     [](const Target& t, const Call&) -> Result<json> {
       return viewSize(t);
     }},
    {"webview.internalToggleDevtools",
     [](const Target& t, const Call&) -> Result<json> {
       WebKitSettings* settings = webkit_web_view_get_settings(t.view);
       // WebKit offers its inspector only with developer extras on, so they are enabled before it
       // is asked for, and they stay on after it closes.
       webkit_settings_set_enable_developer_extras(settings, TRUE);
       WebKitWebInspector* inspector = webkit_web_view_get_inspector(t.view);
       // The inspector has a web view of its own only while it is loaded, which tells an open one
       // from a closed one.
       if (webkit_web_inspector_get_web_view(inspector))
         webkit_web_inspector_close(inspector);
       else
         webkit_web_inspector_show(inspector);
       return json(nullptr);
     }},
};

}  // namespace

// Puts the table and the two label lists on the bridge. A call then runs its query against the
// stored target, and the Result decides between resolving and rejecting, so the reply is answered
// once either way.
void addWindowQueries(Bridge& bridge, GtkWindow* window, WebKitWebView* view) {
  const Target target{window, view};
  for (const auto& [name, query] : kQueries) {
    // The handler outlives this loop, so it keeps its own copies of the target and the query and
    // no references to the locals.
    bridge.add(name, [target, query = query](Call call) {
      Result<json> answer = query(target, call);
      if (answer)
        call.reply.resolve(*answer);
      else
        call.reply.reject(answer.error());
    });
  }
  // The label is read once, here, and copied into both handlers. Each list has a single entry, and
  // the web view carries the same label as its window.
  const json label = bridge.label();
  bridge.add("window.getAllWindows", [label](Call call) { call.reply.resolve(json::array({label})); });
  bridge.add("webview.getAllWebviews", [label](Call call) {
    call.reply.resolve(json::array({{{"label", label}, {"windowLabel", label}}}));
  });
}

}  // namespace vantor::bridge
