#include "engine/web/xml.h"

#include <cerrno>   // Required for: errno, ENOENT
#include <cstdio>   // Required for: std::fopen, std::sscanf
#include <cstdlib>  // Required for: std::strtoul
#include <cstring>  // Required for: std::strcmp
#include <optional>
#include <string_view>

namespace eng::xml {

namespace {

// As tinyxml2: elements nested this deep or deeper are refused (the stack is not overflowed).
constexpr int kMaxDepth = 99;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A null name matches every element, which is how the lookups below serve calls without a name.
bool nameMatches(const XMLElement* e, const char* name) {
  return !name || std::strcmp(e->Name(), name) == 0;
}

// Appends the UTF-8 bytes of a code point.
void appendUtf8(std::string& out, unsigned long cp) {
  // The lead byte's high bits give the sequence length and each later byte carries six bits. For
  // example 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC. The last branch relies on the caller
  // having refused anything above 0x10FFFF.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Text with its entities decoded and "\r\n" (or a lone "\r") as "\n". An entity that is not
// known, or a character reference that is not a character, stays as written.
std::string decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // One pass over the raw input, so decoded output is never decoded again: "&amp;lt;" gives
  // "&lt;", not "<". For the same reason "&#13;" yields a real carriage return, since line ends
  // are only changed where they stand raw in the input.
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      continue;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    // The semicolon must come within 12 characters of the '&', so a stray '&' in ordinary text is
    // not paired with a distant one. The longest plain reference, "&#x10FFFF;", has its semicolon
    // 9 characters on.
    const size_t semi = s.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 12) {
      out += c;
      continue;
    }
    const std::string_view name = s.substr(i + 1, semi - i - 1);
    static const std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    bool done = false;
    for (const auto& [entity, ch] : kNamed) {
      if (name == entity) {
        out += ch;
        done = true;
      }
    }
    if (!done && name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      // For "&#x41;" the name is "#x41", so the digits are "41", read in base 16 as 65, which is
      // "A". They are copied to a std::string because strtoul needs a terminating NUL, which a
      // view into the text does not have.
      const std::string digits(name.substr(hex ? 2 : 1));
      char* end = nullptr;
      const unsigned long cp =
          digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      // The end pointer must have reached the NUL, so "&#12z;" is refused instead of being read as
      // 12. Zero is refused too, and a number too large for strtoul comes back as its maximum,
      // which fails the upper limit.
      if (!digits.empty() && end && *end == '\0' && cp > 0 && cp <= 0x10FFFF) {
        appendUtf8(out, cp);
        done = true;
      }
    }
    // Jumping to the semicolon drops the whole entity. Otherwise only the '&' is copied and
    // scanning goes on right behind it, so in "&foo &amp;" the second entity is still found.
    if (done) {
      i = semi;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// --- the reader ---------------------------------------------------------------------------------

// Reads one document into its XMLDocument, front to back. Every step returns false after it has
// recorded the first error.
class XMLDocument::Reader {
 public:
  // Keeps a view, not a copy, so the text must outlive the reader. Elements copy what they need
  // into their own strings, so the text may go once the read is over.
  Reader(XMLDocument& doc, std::string_view text) : doc_(doc), s_(text) {}

  XMLError document() {
    // A UTF-8 byte order mark is not content.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    while (true) {
      skipSpace();
      if (atEnd()) break;
      if (!startsWith("<")) {
        // Text outside every element belongs to no element; it is passed over.
        while (!atEnd() && s_[pos_] != '<') ++pos_;
        continue;
      }
      bool wasElement = false;
      // Whatever returned false has already called fail(), so the document's error is set here.
      if (!markup(nullptr, 0, wasElement)) return doc_.error_;
    }
    if (doc_.roots_.empty()) return fail(XML_ERROR_EMPTY_DOCUMENT, pos_);
    return XML_SUCCESS;
  }

 private:
  bool atEnd() const { return pos_ >= s_.size(); }
  bool startsWith(std::string_view p) const { return s_.compare(pos_, p.size(), p) == 0; }
  void skipSpace() {
    while (!atEnd() && isSpace(s_[pos_])) ++pos_;
  }

  // The line (from 1) of a position; positions are asked for in mostly rising order.
  int lineOf(size_t pos) {
    // Counting resumes from the last position asked for, so a whole read walks the text about
    // once. An earlier position, such as the opening tag of an element that never closes, restarts
    // the count from the top.
    if (pos < linePos_) linePos_ = 0, line_ = 1;
    for (; linePos_ < pos && linePos_ < s_.size(); ++linePos_)
      if (s_[linePos_] == '\n') ++line_;
    return line_;
  }

  XMLError fail(XMLError error, size_t at) {
    // The first error wins; a later call changes neither the code nor the line.
    if (doc_.error_ != XML_SUCCESS) return doc_.error_;
    doc_.error_ = error;
    doc_.errorLine_ = lineOf(at);
    doc_.errorText_ =
        std::string(ErrorIDToName(error)) + " at line " + std::to_string(doc_.errorLine_);
    return error;
  }

  // Moves past `close`, starting the search at pos_; false (error `error`) when it never comes.
  bool skipPast(std::string_view close, XMLError error) {
    // pos_ stays put when the search fails, and the error is reported at the line where the search
    // began.
    const size_t start = pos_;
    const size_t at = s_.find(close, pos_);
    if (at == std::string_view::npos) {
      fail(error, start);
      return false;
    }
    pos_ = at + close.size();
    return true;
  }

  // Something that starts with '<': a declaration, comment, DOCTYPE, CDATA (inside an element)
  // or an element. `wasElement` says which. CDATA text goes to `parent`.
  bool markup(XMLElement* parent, int depth, bool& wasElement) {
    wasElement = false;
    if (startsWith("<?")) {
      // Declarations come first in a document, before any other node.
      if (parent || !onlyDeclarations_) {
        fail(XML_ERROR_PARSING_DECLARATION, pos_);
        return false;
      }
      return skipPast("?>", XML_ERROR_PARSING_DECLARATION);
    }
    // Any other top-level markup, even a comment, ends the stretch in which declarations are
    // accepted.
    if (!parent) onlyDeclarations_ = false;
    if (startsWith("<!--")) {
      // The opening four characters are stepped over first, so that their own dashes cannot serve
      // as part of the closing "-->".
      pos_ += 4;
      return skipPast("-->", XML_ERROR_PARSING_COMMENT);
    }
    if (startsWith("<![CDATA[")) {
      if (!parent) {
        fail(XML_ERROR_PARSING_CDATA, pos_);
        return false;
      }
      const size_t start = pos_ + 9;
      pos_ = start;
      if (!skipPast("]]>", XML_ERROR_PARSING_CDATA)) return false;
      // skipPast has left pos_ behind the "]]>", hence the 3 taken off. The text is stored as
      // written, without decode(), because '&' has no special meaning in CDATA.
      cdata_ = std::string(s_.substr(start, pos_ - 3 - start));
      return true;
    }
    if (startsWith("<!")) return skipDoctype();
    wasElement = true;
    return element(parent, depth);
  }

  // <!DOCTYPE …> with an internal subset in brackets, or any other <!…>.
  bool skipDoctype() {
    const size_t start = pos_;
    int brackets = 0;
    // A '>' inside the brackets does not end the DOCTYPE: in <!DOCTYPE a [<!ENTITY b "c">]> the
    // first '>' is met with brackets at 1 and passed over, the last with brackets at 0. Entities
    // declared there are not recorded, so decode() leaves references to them as written.
    for (pos_ += 2; !atEnd(); ++pos_) {
      const char c = s_[pos_];
      if (c == '[') ++brackets;
      if (c == ']') --brackets;
      if (c == '>' && brackets <= 0) {
        ++pos_;
        return true;
      }
    }
    fail(XML_ERROR_PARSING_UNKNOWN, start);
    return false;
  }

  // Reads up to a space or one of / > = < and returns a view into the text. The result may be
  // empty, and the callers must deal with that.
  std::string_view name() {
    const size_t start = pos_;
    while (!atEnd()) {
      const char c = s_[pos_];
      if (isSpace(c) || c == '/' || c == '>' || c == '=' || c == '<') break;
      ++pos_;
    }
    return s_.substr(start, pos_ - start);
  }

  // Reads from behind the tag name through the tag's end. `closed` is set for "/>", in which case
  // the element has no content and no closing tag to look for.
  bool attributes(XMLElement& e, bool& closed) {
    closed = false;
    while (true) {
      skipSpace();
      if (atEnd()) {
        fail(XML_ERROR_PARSING_ELEMENT, pos_);
        return false;
      }
      if (startsWith("/>")) {
        pos_ += 2;
        closed = true;
        return true;
      }
      if (s_[pos_] == '>') {
        ++pos_;
        return true;
      }
      const size_t start = pos_;
      const std::string_view key = name();
      skipSpace();
      if (key.empty() || atEnd() || s_[pos_] != '=') {
        fail(XML_ERROR_PARSING_ATTRIBUTE, start);
        return false;
      }
      ++pos_;
      skipSpace();
      if (atEnd() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
        fail(XML_ERROR_PARSING_ATTRIBUTE, start);
        return false;
      }
      const char quote = s_[pos_++];
      // The value runs to the next quote of the same kind, so the other kind may appear inside it,
      // as in a="it's". Quotes are found before decoding, so a &quot; in the value does not end
      // it.
      const size_t end = s_.find(quote, pos_);
      if (end == std::string_view::npos) {
        fail(XML_ERROR_PARSING_ATTRIBUTE, start);
        return false;
      }
      // Repeated keys are all stored; Attribute() finds the first.
      e.attributes_.emplace_back(std::string(key), decode(s_.substr(pos_, end - pos_)));
      pos_ = end + 1;
    }
  }

  // An element from its '<' to the end of its closing tag.
  bool element(XMLElement* parent, int depth) {
    if (depth + 1 >= kMaxDepth) {
      fail(XML_ELEMENT_DEPTH_EXCEEDED, pos_);
      return false;
    }
    const size_t start = pos_++;
    auto owned = std::make_unique<XMLElement>();
    XMLElement& e = *owned;
    e.name_ = std::string(name());
    if (e.name_.empty()) {
      fail(XML_ERROR_PARSING_ELEMENT, start);
      return false;
    }
    e.parent_ = parent;
    doc_.elements_.push_back(std::move(owned));
    e.row_ = parent ? &parent->children_ : &doc_.roots_;
    e.index_ = static_cast<int>(e.row_->size());
    e.row_->push_back(&e);
    bool closed = false;
    if (!attributes(e, closed)) return false;
    if (closed) return true;
    return content(e, depth, start);
  }

  // What lies between an element's tags, then its closing tag.
  bool content(XMLElement& e, int depth, size_t openedAt) {
    // Only the first node can supply the element's text. In "<a>one<b/>two</a>" the text is "one";
    // in "<a><b/>two</a>" there is none.
    bool anyChild = false;  // a node (text, element, comment …) came already
    while (true) {
      if (atEnd()) {
        fail(XML_ERROR_PARSING_ELEMENT, openedAt);
        return false;
      }
      if (s_[pos_] != '<') {
        const size_t start = pos_;
        while (!atEnd() && s_[pos_] != '<') ++pos_;
        const std::string_view run = s_.substr(start, pos_ - start);
        bool blank = true;
        for (char c : run) blank = blank && isSpace(c);
        if (blank) continue;  // whitespace between tags is no text
        if (!anyChild) {
          e.hasText_ = true;
          e.text_ = decode(run);
        }
        anyChild = true;
        continue;
      }
      if (startsWith("</")) {
        const size_t start = pos_;
        pos_ += 2;
        const std::string_view closing = name();
        skipSpace();
        if (atEnd() || s_[pos_] != '>') {
          fail(XML_ERROR_PARSING_ELEMENT, start);
          return false;
        }
        ++pos_;
        // Names are compared byte for byte, so "</Item>" does not close "<item>".
        if (closing != e.name_) {
          fail(XML_ERROR_MISMATCHED_ELEMENT, start);
          return false;
        }
        return true;
      }
      // Comments are taken here and not left to markup(), because falling through to the end of
      // the loop would set anyChild and so hide any text after the comment.
      if (startsWith("<!--")) {
        // NOTE: as in tinyxml2, a comment before the text does not hide the text.
        pos_ += 4;
        if (!skipPast("-->", XML_ERROR_PARSING_COMMENT)) return false;
        continue;
      }
      // Clears text left over from an earlier section. Without it, in
      // "<a><![CDATA[x]]></a><b><!y></b>" the element b would pick up "x".
      cdata_.reset();
      bool wasElement = false;
      if (!markup(&e, depth + 1, wasElement)) return false;
      // wasElement matters because a child element's own CDATA is still in cdata_ when markup()
      // returns, and it must not become this element's text.
      if (!wasElement && cdata_ && !anyChild) {
        e.hasText_ = true;
        e.text_ = *cdata_;
      }
      anyChild = true;
    }
  }

  XMLDocument& doc_;
  std::string_view s_;
  size_t pos_ = 0;
  // line_ is the line number at linePos_; the two must change together.
  size_t linePos_ = 0;
  int line_ = 1;
  std::optional<std::string> cdata_;  // the text of the CDATA section just read
  bool onlyDeclarations_ = true;      // the document so far holds declarations alone
};

// --- the document -------------------------------------------------------------------------------

void XMLDocument::Clear() {
  // roots_ holds bare pointers into elements_, so both are emptied together. Every element pointer
  // and string handed out before is invalid from here on.
  roots_.clear();
  elements_.clear();
  error_ = XML_SUCCESS;
  errorText_.clear();
  errorLine_ = 0;
}

// Clears the old tree before reading, so `text` must not point into a string this document handed
// out.
XMLError XMLDocument::Parse(const char* text, size_t length) {
  Clear();
  // The length is tested before the first byte is read, so an empty buffer is never touched. No
  // position is involved, so the error line stays 0.
  if (!text || length == 0 || !*text) {
    error_ = XML_ERROR_EMPTY_DOCUMENT;
    errorText_ = ErrorIDToName(error_);
    return error_;
  }
  // Reading stops at the first NUL even when `length` reaches further.
  size_t n = 0;
  while ((length == static_cast<size_t>(-1) || n < length) && text[n]) ++n;
  const XMLError result = Reader(*this, std::string_view(text, n)).document();
  if (result != XML_SUCCESS) {
    // A failed read leaves nothing behind but the error.
    roots_.clear();
    elements_.clear();
  }
  return result;
}

XMLError XMLDocument::LoadFile(const char* path) {
  Clear();
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    // errno is read straight after fopen, before another library call can change it. A null path
    // never reaches fopen, so it is tested on its own.
    error_ =
        errno == ENOENT || !path ? XML_ERROR_FILE_NOT_FOUND : XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    errorText_ = ErrorIDToName(error_);
    return error_;
  }
  std::string bytes;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart and has
  // to be asked before the stream is closed.
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    error_ = XML_ERROR_FILE_READ_ERROR;
    errorText_ = ErrorIDToName(error_);
    return error_;
  }
  return Parse(bytes.c_str(), bytes.size());
}

const XMLElement* XMLDocument::FirstChildElement(const char* name) const {
  for (const XMLElement* e : roots_)
    if (nameMatches(e, name)) return e;
  return nullptr;
}

const char* XMLDocument::ErrorIDToName(XMLError error) {
  // Indexed by the enum's value, so the names must stay in the order of XMLError, and a new code
  // needs its name at the same place.
  static const char* const kNames[] = {"XML_SUCCESS",
                                       "XML_NO_ATTRIBUTE",
                                       "XML_WRONG_ATTRIBUTE_TYPE",
                                       "XML_ERROR_FILE_NOT_FOUND",
                                       "XML_ERROR_FILE_COULD_NOT_BE_OPENED",
                                       "XML_ERROR_FILE_READ_ERROR",
                                       "XML_ERROR_PARSING_ELEMENT",
                                       "XML_ERROR_PARSING_ATTRIBUTE",
                                       "XML_ERROR_PARSING_TEXT",
                                       "XML_ERROR_PARSING_CDATA",
                                       "XML_ERROR_PARSING_COMMENT",
                                       "XML_ERROR_PARSING_DECLARATION",
                                       "XML_ERROR_PARSING_UNKNOWN",
                                       "XML_ERROR_EMPTY_DOCUMENT",
                                       "XML_ERROR_MISMATCHED_ELEMENT",
                                       "XML_ERROR_PARSING",
                                       "XML_CAN_NOT_CONVERT_TEXT",
                                       "XML_NO_TEXT_NODE",
                                       "XML_ELEMENT_DEPTH_EXCEEDED"};
  const int i = static_cast<int>(error);
  return i >= 0 && i < XML_ERROR_COUNT ? kNames[i] : "XML_ERROR_COUNT";
}

// --- elements -----------------------------------------------------------------------------------

const char* XMLElement::Attribute(const char* name, const char* value) const {
  for (const auto& [key, v] : attributes_) {
    if (key != name) continue;
    // The search ends at the first attribute with this name; if its value differs from the one
    // asked for, the result is null.
    return !value || v == value ? v.c_str() : nullptr;
  }
  return nullptr;
}

const XMLElement* XMLElement::FirstChildElement(const char* name) const {
  for (const XMLElement* e : children_)
    if (nameMatches(e, name)) return e;
  return nullptr;
}

const XMLElement* XMLElement::LastChildElement(const char* name) const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (nameMatches(*it, name)) return *it;
  return nullptr;
}

const XMLElement* XMLElement::NextSiblingElement(const char* name) const {
  const auto& row = *row_;
  // Starts right behind the element's own place in the row, so stepping to the next element needs
  // no search from the front. For the last element the loop does not run and the result is null.
  for (size_t i = static_cast<size_t>(index_) + 1; i < row.size(); ++i)
    if (nameMatches(row[i], name)) return row[i];
  return nullptr;
}

const XMLElement* XMLElement::PreviousSiblingElement(const char* name) const {
  const auto& row = *row_;
  // The counter is signed so that it can reach -1 and end the loop; an unsigned one would wrap
  // round at 0.
  for (int i = index_ - 1; i >= 0; --i)
    if (nameMatches(row[static_cast<size_t>(i)], name)) return row[static_cast<size_t>(i)];
  return nullptr;
}

XMLError XMLElement::QueryDoubleText(double* value) const {
  if (!hasText_) return XML_NO_TEXT_NODE;
  // sscanf needs only a number at the front, so "1.5px" reads as 1.5. Without a number nothing is
  // written to *value, which DoubleText relies on.
  return std::sscanf(text_.c_str(), "%lf", value) == 1 ? XML_SUCCESS : XML_CAN_NOT_CONVERT_TEXT;
}

namespace {

// An integer as tinyxml2 reads one: decimal, or hexadecimal after "0x".
bool toInt(const std::string& text, int* value) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  // The prefix is looked for by hand because "%d" would read "0x1F" as 0 and stop at the x; with
  // "%x" it gives 31.
  if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
    // Read as unsigned so that all 32 bits fit: "0xFFFFFFFF" comes out as -1.
    unsigned v = 0;
    if (std::sscanf(text.c_str(), "%x", &v) != 1) return false;
    *value = static_cast<int>(v);
    return true;
  }
  return std::sscanf(text.c_str(), "%d", value) == 1;
}

}  // namespace

XMLError XMLElement::QueryIntText(int* value) const {
  if (!hasText_) return XML_NO_TEXT_NODE;
  return toInt(text_, value) ? XML_SUCCESS : XML_CAN_NOT_CONVERT_TEXT;
}

XMLError XMLElement::QueryBoolText(bool* value) const {
  if (!hasText_) return XML_NO_TEXT_NODE;
  int number = 0;
  // Numbers are tried first, and anything but 0 is true. The words below must match the whole
  // text, spaces included.
  if (toInt(text_, &number)) {
    *value = number != 0;
    return XML_SUCCESS;
  }
  for (const char* yes : {"true", "True", "TRUE"})
    if (text_ == yes) return *value = true, XML_SUCCESS;
  for (const char* no : {"false", "False", "FALSE"})
    if (text_ == no) return *value = false, XML_SUCCESS;
  return XML_CAN_NOT_CONVERT_TEXT;
}

}  // namespace eng::xml
