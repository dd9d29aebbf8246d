#pragma once
// Steam's key-value text format (library folders, app manifests): quoted or bare keys, each
// followed by a quoted or bare value or by a block in braces. "//" starts a comment; a "[$…]"
// condition after a value is skipped. Read with limits, as the files are the user's and may be
// broken or anything at all.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.h"

namespace vantor::vdf {

struct Entry;

struct Node {
  std::string text;           // a value's text; empty for a block
  std::vector<Entry> items;   // a block's entries, in file order
  bool block = false;

  // The first entry with this key, compared without regard to ASCII case as Steam does; nullptr
  // when there is none.
  const Node* find(std::string_view key) const;
  // The text of the entry `key` when it is a value; empty otherwise.
  std::string_view value(std::string_view key) const;
};

// A key and what it names. Not a std::pair: a pair may not hold the Node it is declared in.
struct Entry {
  std::string key;
  Node node;
};

// The whole text as one block of its top-level entries. Fails on an unclosed quote or block, a
// stray "}", a key without a value, or nesting deeper than 32.
Result<Node> parse(std::string_view text);

}  // namespace vantor::vdf
