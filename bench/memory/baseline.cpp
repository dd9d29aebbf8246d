// The memory baseline: the barest GTK window with a WebKitGTK view showing a trivial page, with
// the shell's hardware-acceleration policy, so the comparison is of what each shows, not of the
// GPU paths.
#include "../bare_window.h"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const BareWindow bare = makeBareWindow();
  webkit_web_view_load_html(bare.view,
                            "<!doctype html><html lang=\"ru\"><title>Вантор</title><p>Привет!</p></html>", nullptr);
  gtk_widget_show_all(bare.window);
  gtk_main();
  return 0;
}
