/*
 * Builds the error page as one string, with its styles inline. The link target is the one part
 * filled in at run time: following it loads the root of the app origin.
 */
#include "crash_page.h"

#include "app_protocol.h"

namespace vantor {

// The raw literals are split around the origin, and the std::string in the middle turns the +
// operators into concatenation. The second literal supplies the closing slash.
std::string crashPageHtml() {
  // Self-contained: the app protocol may be what fails, so nothing is loaded from it.
  return R"HTML(<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>Вантор Хаб</title>
<style>
  html, body { height: 100%; margin: 0; }
  body { display: flex; align-items: center; justify-content: center; font: 15px/1.5 system-ui, sans-serif;
         background: #f5f3ff; color: #1f1637; }
  main { max-width: 420px; padding: 32px; text-align: center; }
  h1 { font-size: 20px; margin: 0 0 8px; }
  p { margin: 0 0 24px; color: #4b4266; }
  a { display: inline-block; padding: 10px 24px; border-radius: 8px; background: #6b46f9; color: #fff;
      text-decoration: none; font-weight: 600; }
  a:focus-visible { outline: 3px solid #1f1637; outline-offset: 2px; }
</style>
</head>
<body>
<main>
  <h1>Что-то пошло не так</h1>
  <p>Страница несколько раз подряд завершилась с ошибкой, поэтому мы остановили её перезапуск.</p>
  <a href=")HTML" + std::string(kAppOrigin) + R"HTML(/">Перезапустить</a>
</main>
</body>
</html>
)HTML";
}

}  // namespace vantor
