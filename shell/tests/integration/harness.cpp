/*
 * Runs the program under test in a throwaway home and observes it from outside, through its output
 * files, the X server and the session bus. A TempHome supplies the directories and environment, a
 * Process starts the program in a process group of its own, and XDisplay and FakeTrayHost play the
 * desktop around it. Waiting goes mostly through waitUntil, which keeps the default GLib main
 * context turning, because the fake tray's D-Bus callbacks run there. A TempHome has to outlive
 * the Process started in it, so it is declared first.
 */
#include "harness.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vantor::test {
namespace {

// A file that does not exist yet reads as empty text, so output can be polled before the child has
// created its files.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Xlib's default handler ends the process on an error. A window can vanish between being listed
// and being queried, so errors are swallowed here and the calls report failure through their
// return values.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// GDBus checks calls and property types against this description, so onMethodCall can rely on a
// single string argument, and onGetProperty must return the types given here.
constexpr const char* kWatcherXml =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierHostRegistered'/>"
    "</interface></node>";

}  // namespace

std::string releaseProgram() { return VANTOR_PROGRAM; }
std::string automationProgram() { return VANTOR_AUTOMATION_PROGRAM; }

// Runs at least one round, even for a zero duration. The inner loop handles whatever is pending
// without blocking, and the short sleep keeps the wait from using a whole core.
void pump(Millis duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  do {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(5ms);
  } while (std::chrono::steady_clock::now() < end);
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout. With 30 ms it is tested at about 0, 20 and 40 ms, and the last test can still succeed
// although the time is up.
bool waitUntil(const std::function<bool()>& condition, Millis timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(20ms);
  }
  return true;
}

TempHome::TempHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantor-it-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs a writable string, and root_ can be set only
  // afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  root_ = pattern;
  for (const char* dir : {"data", "cache", "config"}) std::filesystem::create_directories(root_ / dir);
}

TempHome::~TempHome() {
  // With an error_code remove_all does not throw on file system errors; an exception leaving a
  // destructor would end the test run.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempHome::logFile() const { return dataDir() / "com.vantor.desktop" / "logs" / "Vantor Hub.log"; }

// Only these four are overridden. The X display and the session bus address come through from the
// test's own environment.
std::map<std::string, std::string> TempHome::environment() const {
  return {{"HOME", root_.string()},
          {"XDG_DATA_HOME", (root_ / "data").string()},
          {"XDG_CACHE_HOME", (root_ / "cache").string()},
          {"XDG_CONFIG_HOME", (root_ / "config").string()}};
}

Process::Process(const TempHome& home, const LaunchOptions& options) {
  // Numbers the output files, so a second launch in the same home writes to stdout-2.txt and
  // leaves the first one's stdout-1.txt intact.
  static int launches = 0;
  ++launches;
  stdoutFile_ = home.root() / ("stdout-" + std::to_string(launches) + ".txt");
  stderrFile_ = home.root() / ("stderr-" + std::to_string(launches) + ".txt");

  std::map<std::string, std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text(*entry);
    const auto eq = text.find('=');
    if (eq != std::string_view::npos) env[std::string(text.substr(0, eq))] = std::string(text.substr(eq + 1));
  }
  // Later layers win: the test's own environment, then the home, then the options. An option
  // without a value removes the variable altogether.
  for (const auto& [name, value] : home.environment()) env[name] = value;
  for (const auto& [name, value] : options.env) {
    if (value) env[name] = *value;
    else env.erase(name);
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  // Pointers are taken only once envText is complete, since a growing vector moves its strings and
  // would leave earlier pointers dangling. The same goes for argText and argv below.
  std::vector<char*> envp;
  for (auto& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);

  std::vector<std::string> argText{options.program};
  argText.insert(argText.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& text : argText) argv.push_back(text.data());
  argv.push_back(nullptr);

  // fork and exec rather than posix_spawn: the program must die with the test process even when
  // a test crashes, or it would keep the single-instance name and spoil every later test.
  const pid_t parent = getpid();
  // Strings and pointer arrays are ready by now, so the child makes little more than system calls
  // before execve. GDBus may have threads running in the test process, and a lock held by one of
  // them would stay locked in the child.
  pid_ = fork();
  if (pid_ == 0) {
    // The group gets the child's pid as its id, so killGroup also reaches helper processes the
    // program starts.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the test process died before prctl took effect, the death signal would never come; a
    // changed parent pid reveals that case.
    if (getppid() != parent) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(stdoutFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(stderrFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(options.program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
    // from the test process, and waitExit then reports 127.
    _exit(127);
  }
  if (pid_ > 0) setpgid(pid_, pid_);  // also from here, so the group exists before we signal it
}

// The group is killed even when the program has already ended, to catch helpers it left behind.
// Waiting is needed only if the exit status has not been collected yet.
Process::~Process() {
  if (pid_ <= 0) return;
  killGroup();
  if (!status_) waitExit(10s);
}

std::string Process::output() const { return readFile(stdoutFile_); }
std::string Process::errors() const { return readFile(stderrFile_); }

bool Process::waitForOutput(const std::string& needle, Millis timeout) const {
  return waitUntil([&] { return output().find(needle) != std::string::npos; }, timeout);
}

// Also collects the exit status: waitpid delivers it only once, so it is stored and later calls
// answer from status_. While the program runs, WNOHANG makes waitpid return 0.
bool Process::running() {
  if (status_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

// Gives the exit code only for a normal exit: 7 after exit(7), but nothing after a timeout or when
// a signal ended the program.
std::optional<int> Process::waitExit(Millis timeout) {
  waitUntil([&] { return !running(); }, timeout);
  if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
  return WEXITSTATUS(*status_);
}

// Polls every 0.2 ms and kills the rest of the group as soon as the program's own exit is seen,
// leaving its helpers hardly any time to run on alone. Unlike waitExit, it does not turn the main
// context meanwhile.
std::optional<int> Process::waitExitThenKillGroup(Millis timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!status_ && std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      killGroup();
      status_ = status;
      break;
    }
    std::this_thread::sleep_for(200us);
  }
  if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
  return WEXITSTATUS(*status_);
}

// The check matters after a failed fork: pid_ is then -1, and kill(-1) would signal every process
// the user may signal.
void Process::signal(int signo) const {
  if (pid_ > 0) kill(pid_, signo);
}

void Process::killGroup() const {
  if (pid_ > 0) kill(-pid_, SIGKILL);
}

XDisplay::XDisplay() {
  XSetErrorHandler(ignoreXErrors);
  display_ = XOpenDisplay(nullptr);
}

// A 1 by 1 window that is never shown takes the selection xembedTrayPresent looks for,
// "_NET_SYSTEM_TRAY_S0" on screen 0. XSync waits until the server has handled this, so a program
// launched afterwards finds the owner. It lasts until the display connection closes.
void XDisplay::actAsXEmbedTray() {
  if (!display_) return;
  const ::Window owner = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display_));
  XSetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False), owner, CurrentTime);
  XSync(display_, False);
}

XDisplay::~XDisplay() {
  if (display_) XCloseDisplay(display_);
}

// Looks only at direct children of the root window, shown or not, and needs the whole title to
// match.
std::vector<::Window> XDisplay::windowsTitled(const std::string& title) {
  std::vector<::Window> found;
  if (!display_) return found;
  ::Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  for (unsigned i = 0; i < count; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. A window without
    // the property leaves data null and is passed over.
    if (XGetWindowProperty(display_, children[i], netName, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
      if (std::string(reinterpret_cast<char*>(data), items) == title) found.push_back(children[i]);
      XFree(data);
    }
  }
  if (children) XFree(children);
  return found;
}

// A window that exists but is not shown does not count. If several match, the last one in the
// server's order is returned.
std::optional<::Window> XDisplay::waitForWindow(const std::string& title, Millis timeout) {
  std::optional<::Window> window;
  waitUntil(
      [&] {
        for (::Window candidate : windowsTitled(title))
          if (isViewable(candidate)) window = candidate;
        return window.has_value();
      },
      timeout);
  return window;
}

// IsViewable requires the window and its ancestors to be mapped. A window that has gone counts as
// not viewable.
bool XDisplay::isViewable(::Window window) {
  XWindowAttributes attributes{};
  if (!display_ || !XGetWindowAttributes(display_, window, &attributes)) return false;
  return attributes.map_state == IsViewable;
}

std::pair<int, int> XDisplay::size(::Window window) {
  XWindowAttributes attributes{};
  if (!display_ || !XGetWindowAttributes(display_, window, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

std::optional<std::pair<int, int>> XDisplay::minimumSizeHint(::Window window) {
  XSizeHints hints{};
  long supplied = 0;
  // The minimum is meaningful only with PMinSize set; without the flag the answer is empty and not
  // 0 by 0.
  if (!display_ || !XGetWMNormalHints(display_, window, &hints, &supplied) || !(hints.flags & PMinSize))
    return std::nullopt;
  return std::make_pair(hints.min_width, hints.min_height);
}

// Sends what a window manager sends for its close button, so the program decides how to react.
// Nothing here waits for a reply, hence the flush, without which the event could stay in Xlib's
// buffer.
void XDisplay::requestClose(::Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

// Returns before the new size applies, so a test has to poll size() for it.
void XDisplay::resize(::Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(display_);
}

// One connection shared by all callers, opened on first use and kept for the whole run.
GDBusConnection* sessionBus() {
  static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

// Asks the bus daemon itself. A call that fails or takes longer than 5 seconds also answers false.
bool nameHasOwner(const std::string& name) {
  GVariant* reply = g_dbus_connection_call_sync(sessionBus(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// The object is registered before the name is claimed, so a program that sees the name can call it
// at once. Claiming completes in the main context, hence the wait. The callbacks receive `this`,
// so the host must stay where it is.
FakeTrayHost::FakeTrayHost() {
  node_ = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
  static const GDBusInterfaceVTable vtable{onMethodCall, onGetProperty, nullptr, {}};
  registration_ = g_dbus_connection_register_object(sessionBus(), "/StatusNotifierWatcher", node_->interfaces[0],
                                                    &vtable, this, nullptr, nullptr);
  owner_ = g_bus_own_name_on_connection(sessionBus(), "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                                        nullptr, nullptr, nullptr, nullptr);
  waitUntil([] { return nameHasOwner("org.kde.StatusNotifierWatcher"); }, 5s);
}

FakeTrayHost::~FakeTrayHost() {
  if (owner_) g_bus_unown_name(owner_);
  if (registration_) g_dbus_connection_unregister_object(sessionBus(), registration_);
  if (node_) g_dbus_node_info_unref(node_);
  // Gives the main context a chance to finish the release, so the next test does not inherit
  // leftovers.
  pump(50ms);
}

void FakeTrayHost::onMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                gpointer self) {
  auto* host = static_cast<FakeTrayHost*>(self);
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* service = nullptr;
    // The text is borrowed from parameters, not copied; the assignments below copy it into the
    // host's strings while it is still valid.
    g_variant_get(parameters, "(&s)", &service);
    // An item names either its object path on the caller's connection or a bus name of its own.
    if (service && service[0] == '/') {
      host->itemService_ = sender;
      host->itemPath_ = service;
    } else {
      host->itemService_ = service ? service : "";
      host->itemPath_ = "/StatusNotifierItem";
    }
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* FakeTrayHost::onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar* property, GError**, gpointer self) {
  auto* host = static_cast<FakeTrayHost*>(self);
  if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  // The list holds the one remembered item, or is empty before any has registered.
  if (!host->itemService_.empty()) g_variant_builder_add(&items, "s", host->itemService_.c_str());
  return g_variant_builder_end(&items);
}

// onMethodCall fills itemService_ while waitUntil turns the main context on this same thread, so
// no lock is needed.
bool FakeTrayHost::waitForItem(Millis timeout) {
  return waitUntil([&] { return !itemService_.empty(); }, timeout);
}

// Accepts text and object paths, the latter because menuPath reads "Menu" through here. A failed
// call or another type gives an empty string. The text is copied before the reply that holds it is
// released.
std::string FakeTrayHost::itemStringProperty(const std::string& name) {
  GVariant* reply = g_dbus_connection_call_sync(
      sessionBus(), itemService_.c_str(), itemPath_.c_str(), "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.kde.StatusNotifierItem", name.c_str()), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!reply) return {};
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  std::string text = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ||
                             g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)
                         ? g_variant_get_string(value, nullptr)
                         : "";
  g_variant_unref(value);
  g_variant_unref(reply);
  return text;
}

std::string FakeTrayHost::menuPath() { return itemStringProperty("Menu"); }

// Reads the entries at the top level only; submenus are not descended into. An item without a
// label, as separators usually are, is left out, and toggleState stays -1 when the item has no
// such property.
std::vector<FakeTrayHost::MenuEntry> FakeTrayHost::menu() {
  std::vector<MenuEntry> entries;
  const std::string path = menuPath();
  if (path.empty()) return entries;
  const gchar* allProperties[] = {nullptr};
  GVariant* reply = g_dbus_connection_call_sync(sessionBus(), itemService_.c_str(), path.c_str(),
                                                "com.canonical.dbusmenu", "GetLayout",
                                                g_variant_new("(ii^as)", 0, -1, allProperties), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!reply) return entries;
  GVariant* layout = g_variant_get_child_value(reply, 1);      // (ia{sv}av)
  GVariant* children = g_variant_get_child_value(layout, 2);   // av
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* properties = nullptr;
    g_variant_get_child(child, 0, "i", &id);
    properties = g_variant_get_child_value(child, 1);
    const gchar* label = nullptr;
    const gchar* toggleType = nullptr;
    gint32 toggleState = -1;
    g_variant_lookup(properties, "toggle-type", "&s", &toggleType);
    g_variant_lookup(properties, "toggle-state", "i", &toggleState);
    if (g_variant_lookup(properties, "label", "&s", &label))
      entries.push_back({id, label, toggleType ? toggleType : "", toggleState});
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(reply);
  return entries;
}

// Fetches the menu afresh, so the id matches the current layout, and clicks the first entry whose
// label is exactly equal. True means the item answered the event, not that its action has
// finished; poll for the effect.
bool FakeTrayHost::click(const std::string& label) {
  for (const MenuEntry& entry : menu()) {
    if (entry.label != label) continue;
    GVariant* reply = g_dbus_connection_call_sync(
        sessionBus(), itemService_.c_str(), menuPath().c_str(), "com.canonical.dbusmenu", "Event",
        g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_int32(0), 0u), nullptr, G_DBUS_CALL_FLAGS_NONE,
        5000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    return reply != nullptr;
  }
  return false;
}

}  // namespace vantor::test
