/*
 * Maps a bus name to an object path character by character: "a.b-c" gives "/a/b_c", an empty name
 * "/".
 */
#include "object_path.h"

namespace vantor {

std::string objectPathFor(std::string_view name) {
  std::string path;
  path.reserve(name.size() + 1);
  for (char c : name) {
    path += c == '.' ? '/' : c == '-' ? '_' : c;
  }
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  return path;
}

}  // namespace vantor
