/*
 * Turns key-value text into a tree of nodes by recursive descent, and looks entries up in that
 * tree. Parsing fills a root block through entries, which pulls tokens from next and calls itself
 * for each opening brace. All steps share the cursor at_, so an outer block carries on just after
 * the brace that closed the inner one. The first failure ends the whole read, and no partial tree
 * is returned.
 */
#include "vdf.h"

#include <cctype>

namespace vantor::vdf {
namespace {

// Each level is one more recursive call of entries, so this bounds the stack. The root has depth
// 0: 32 nested blocks pass, the 33rd fails.
constexpr int kDeepest = 32;

bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for a negative char, which bytes of non-ASCII text
  // can be.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Result<Node> document() {
    Node root;
    root.block = true;
    if (Status read = entries(root, 0); !read) return fail(read.error());
    return root;
  }

 private:
  enum class Kind { End, Open, Close, Text };
  struct Token {
    Kind kind = Kind::End;
    std::string text;
  };

  void skipSpaceAndComments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        return;
      }
    }
  }

  Result<Token> next() {
    skipSpaceAndComments();
    if (at_ >= text_.size()) return Token{Kind::End, {}};
    const char c = text_[at_];
    if (c == '{' || c == '}') {
      ++at_;
      return Token{c == '{' ? Kind::Open : Kind::Close, {}};
    }
    if (c == '"') {
      std::string text;
      for (++at_; at_ < text_.size(); ++at_) {
        const char d = text_[at_];
        if (d == '"') {
          ++at_;
          return Token{Kind::Text, std::move(text)};
        }
        if (d == '\\' && at_ + 1 < text_.size()) {
          const char e = text_[++at_];
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          text += d;
        }
      }
      return fail("a quoted text is not closed");
    }
    // The first character here is no space, brace or quote, so the token is never empty and the
    // cursor moves on. A "//" inside bare text does not end it: a//b is one token.
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const char d = text_[at_];
      if (std::isspace(static_cast<unsigned char>(d)) || d == '{' || d == '}' || d == '"') break;
      ++at_;
    }
    return Token{Kind::Text, std::string(text_.substr(start, at_ - start))};
  }

  // A "[$WIN32]"-style condition right after a value or a key applies to other systems' readers.
  void skipCondition() {
    const std::size_t saved = at_;
    skipSpaceAndComments();
    if (at_ < text_.size() && text_[at_] == '[') {
      const std::size_t end = text_.find(']', at_);
      // The bracket must close on its own line. On the last line the newline search gives npos,
      // which is greater than end.
      if (end != std::string_view::npos && text_.find('\n', at_) > end) {
        at_ = end + 1;
        return;
      }
    }
    at_ = saved;
  }

  Status entries(Node& block, int depth) {
    if (depth > kDeepest) return fail("blocks nested deeper than " + std::to_string(kDeepest));
    for (;;) {
      auto key = next();
      if (!key) return key.failure();
      if (key->kind == Kind::End) return depth == 0 ? Status() : Status(fail("a block is not closed"));
      if (key->kind == Kind::Close) return depth > 0 ? Status() : Status(fail("a \"}\" closes no block"));
      if (key->kind == Kind::Open) return fail("a block without a key");
      skipCondition();
      auto value = next();
      if (!value) return value.failure();
      Node node;
      if (value->kind == Kind::Open) {
        node.block = true;
        if (auto inner = entries(node, depth + 1); !inner) return inner;
      } else if (value->kind == Kind::Text) {
        node.text = std::move(value->text);
        skipCondition();
      } else {
        return fail("the key \"" + key->text.substr(0, 40) + "\" has no value");
      }
      // Repeated keys are all kept in file order; find returns the first.
      block.items.push_back(Entry{std::move(key->text), std::move(node)});
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const Node* Node::find(std::string_view key) const {
  for (const auto& [name, node] : items)
    if (sameKey(name, key)) return &node;
  return nullptr;
}

// The view points into the node's text, so it must not outlive the tree.
std::string_view Node::value(std::string_view key) const {
  const Node* node = find(key);
  return node && !node->block ? std::string_view(node->text) : std::string_view();
}

Result<Node> parse(std::string_view text) { return Reader(text).document(); }

}  // namespace vantor::vdf
