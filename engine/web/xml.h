// A small XML reader with the interface of tinyxml2, for builds that have no tinyxml2 library
// (the browser build: Debian ships tinyxml2 only as a native library, no source).
//
// [SECTION] Errors
// [SECTION] XMLElement: one element of a read document
// [SECTION] XMLDocument: reads a file or a string
//
// The engine includes <tinyxml2.h>; in the browser build engine/web/include/tinyxml2.h maps that
// name onto this reader, so engine code is written once against tinyxml2's names. Only the part
// of tinyxml2 that reading a document needs is here: elements, their text and attributes.
// It reads as tinyxml2 does with its default settings: whitespace between elements is dropped,
// text keeps its spaces, the five named entities and character references are decoded (an
// unknown entity stays as written), comments, declarations and DOCTYPE are skipped, CDATA is text.
// Lifetime: elements and every string they hand out belong to the document and live until it is
// read again or destroyed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng::xml {

// [SECTION] Errors -------------------------------------------------------------------------------
enum XMLError {
  XML_SUCCESS = 0,
  XML_NO_ATTRIBUTE,
  XML_WRONG_ATTRIBUTE_TYPE,
  XML_ERROR_FILE_NOT_FOUND,
  XML_ERROR_FILE_COULD_NOT_BE_OPENED,
  XML_ERROR_FILE_READ_ERROR,
  XML_ERROR_PARSING_ELEMENT,
  XML_ERROR_PARSING_ATTRIBUTE,
  XML_ERROR_PARSING_TEXT,
  XML_ERROR_PARSING_CDATA,
  XML_ERROR_PARSING_COMMENT,
  XML_ERROR_PARSING_DECLARATION,
  XML_ERROR_PARSING_UNKNOWN,
  XML_ERROR_EMPTY_DOCUMENT,
  XML_ERROR_MISMATCHED_ELEMENT,
  XML_ERROR_PARSING,
  XML_CAN_NOT_CONVERT_TEXT,
  XML_NO_TEXT_NODE,
  XML_ELEMENT_DEPTH_EXCEEDED,
  XML_ERROR_COUNT
};

// [SECTION] XMLElement ---------------------------------------------------------------------------
// - Name() is the tag; GetText() the element's text when its first child is text, else null.
// - FirstChildElement / NextSiblingElement with a name skip elements of other names.
// - Query…Text reads the text as a number (leading spaces allowed, as sscanf reads it):
//   XML_NO_TEXT_NODE without text, XML_CAN_NOT_CONVERT_TEXT when it is not a number.
class XMLElement {
 public:
  const char* Name() const { return name_.c_str(); }
  const char* Value() const { return Name(); }
  const char* GetText() const { return hasText_ ? text_.c_str() : nullptr; }
  // The attribute's value, or null; with `value`, only when it equals that too.
  const char* Attribute(const char* name, const char* value = nullptr) const;
  const XMLElement* FirstChildElement(const char* name = nullptr) const;
  const XMLElement* LastChildElement(const char* name = nullptr) const;
  const XMLElement* NextSiblingElement(const char* name = nullptr) const;
  const XMLElement* PreviousSiblingElement(const char* name = nullptr) const;
  const XMLElement* Parent() const { return parent_; }
  bool NoChildren() const { return children_.empty() && !hasText_; }
  int ChildElementCount() const { return static_cast<int>(children_.size()); }

  XMLError QueryDoubleText(double* value) const;
  XMLError QueryIntText(int* value) const;
  XMLError QueryBoolText(bool* value) const;

 private:
  friend class XMLDocument;
  std::string name_;
  std::string text_;
  bool hasText_ = false;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<XMLElement*> children_;
  XMLElement* parent_ = nullptr;
  std::vector<XMLElement*>* row_ = nullptr;  // the element and its siblings
  int index_ = 0;                            // its place in that row
};

// [SECTION] XMLDocument --------------------------------------------------------------------------
// - LoadFile / Parse read a whole document and return XML_SUCCESS or the first error; after an
//   error the document holds nothing and ErrorID / ErrorName / ErrorLineNum say what and where.
// - A document with no element at all is XML_ERROR_EMPTY_DOCUMENT.
class XMLDocument {
 public:
  XMLDocument() = default;
  XMLDocument(const XMLDocument&) = delete;
  XMLDocument& operator=(const XMLDocument&) = delete;

  XMLError LoadFile(const char* path);
  // `length` (size_t)-1: up to the first NUL.
  XMLError Parse(const char* text, size_t length = static_cast<size_t>(-1));

  const XMLElement* RootElement() const { return roots_.empty() ? nullptr : roots_.front(); }
  const XMLElement* FirstChildElement(const char* name = nullptr) const;
  bool Error() const { return error_ != XML_SUCCESS; }
  XMLError ErrorID() const { return error_; }
  const char* ErrorName() const { return ErrorIDToName(error_); }
  const char* ErrorStr() const { return errorText_.c_str(); }
  int ErrorLineNum() const { return errorLine_; }
  void Clear();
  static const char* ErrorIDToName(XMLError error);

 private:
  class Reader;
  std::vector<std::unique_ptr<XMLElement>> elements_;  // every element, in document order
  std::vector<XMLElement*> roots_;
  XMLError error_ = XML_SUCCESS;
  std::string errorText_;
  int errorLine_ = 0;
};

}  // namespace eng::xml
